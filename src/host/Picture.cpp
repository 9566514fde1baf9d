/*
 * Sets up a picture run from parsed options: the stored language, the screen shown and the frame
 * count.
 */
#include "host/Picture.h"

#include "host/AppContent.h"
#include "screens/TableScreen.h"

namespace host {

void SetStartLanguage(base::Prefs& prefs, const Options& options)
{
    if (options.Lang)
        prefs.SetInt("lang", static_cast<int>(*options.Lang));
}

void ShowChosenScreen(app::App& shown, const Options& options)
{
    if (!options.Screen || options.Screen->Id == app::ScreenId::Intro)
        return;
    shown.Show(options.Screen->Id);
    if (auto* table = dynamic_cast<screens::TableScreen*>(shown.Table()))
        table->AdvanceMoves(options.Moves);
}

int PictureFrames(const Options& options)
{
    // The cast drops a part frame, and without --after only the first two frames remain.
    return 2 + static_cast<int>(options.AfterMs.value_or(0) / AppContent::FrameMs);
}

} // namespace host
