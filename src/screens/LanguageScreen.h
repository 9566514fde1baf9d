// The language choice: one large tile per language. Shown after the intro on every start
// (first-run mode: no back bar, a choice opens the menu), and from the menu's language badge
// (revisit mode: a back bar, a choice or going back opens the settings).
#pragma once

#include "base/Color.h"
#include "state/Lang.h"
#include "ui/Element.h"

#include <memory>

namespace screens {

class LanguageScreen {
  public:
    LanguageScreen() = default;

    // The whole page; `first` selects first-run mode. Everything it does afterwards goes
    // through the app shell, so the object need not outlive this call.
    std::unique_ptr<ui::Element> Build(bool first);

    // The colour of a language's round badge; English's for a number that names no language.
    static base::Color BadgeColor(state::Language l);
};

} // namespace screens
