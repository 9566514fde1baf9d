// The language choice: one large tile per language. Shown after the intro on every start
// (first-run mode: no back bar, a choice opens the menu), and from the menu's language badge
// (revisit mode: a back bar, a choice or going back opens the settings).
#pragma once

#include "app/Screen.h"
#include "base/Color.h"
#include "state/Lang.h"
#include "ui/Element.h"

#include <memory>

namespace screens {

class LanguageScreen final : public app::Screen {
  public:
    // `first` selects first-run mode.
    explicit LanguageScreen(bool first) : first(first) {}

    // The whole page. Everything it does afterwards goes through the app shell.
    std::unique_ptr<ui::Element> Build() override;
    // Opens the settings in revisit mode; ignored on the first run, which must choose.
    void Back() override;

    // The colour of a language's round badge; English's for a number that names no language.
    static base::Color BadgeColor(state::Language l);

  private:
    bool first;
};

} // namespace screens
