// The settings: language, computer speed and sound as rows of chips, and the player's name.
#pragma once

#include "app/Screen.h"
#include "state/Settings.h"
#include "ui/Element.h"

#include <memory>
#include <string>
#include <string_view>

namespace screens {

// A chip's change is stored and the page shown again through the app, so it never updates
// in place; the name field stores every edit and leaves the page as it is.
class SettingsScreen final : public app::Screen {
  public:
    // Code points a name may have.
    static constexpr int NameLength = state::Settings::NameLength;

    // The whole page. Everything it does afterwards goes through the app shell.
    std::unique_ptr<ui::Element> Build() override;
    // Opens the menu.
    void Back() override;

    // The name as stored (state::Settings::CleanName): the field's text without white space
    // at either end (any Unicode white space, so a name of no-break or ideographic spaces
    // counts as blank), at most NameLength characters.
    static std::string TrimName(std::string_view typed);
};

} // namespace screens
