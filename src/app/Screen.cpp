/*
 * Converts screen ids to their text keys and back, and makes a fresh screen object through the
 * maker registered for an id.
 */
#include "app/Screen.h"

#include <stdexcept>
#include <string>

namespace app {

std::string_view Key(ScreenId id)
{
    switch (id) {
    case ScreenId::Intro:
        return "intro";
    case ScreenId::FirstLanguage:
        return "lang1";
    case ScreenId::Language:
        return "lang";
    case ScreenId::Settings:
        return "settings";
    case ScreenId::Menu:
        return "menu";
    case ScreenId::Shop:
        return "shop";
    case ScreenId::Table:
        return "table";
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new id is not handled above.
    return "menu";
}

std::optional<ScreenId> ScreenNamed(std::string_view key)
{
    // Searching through Key keeps both directions in step; the match is exact, case included.
    for (ScreenId id : AllScreens)
        if (Key(id) == key)
            return id;
    return std::nullopt;
}

std::unique_ptr<Screen> ScreenRegistry::Make(ScreenId id) const
{
    const ScreenMaker& make = Maker(id);
    if (!make)
        throw std::logic_error("no screen registered as \"" + std::string(Key(id)) + "\"");
    return make();
}

} // namespace app
