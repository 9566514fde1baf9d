// The language in force and how a text is chosen in it.
#pragma once

#include <array>
#include <string_view>

namespace state {

// A language, stored as its number. A stored number that names no language is kept as it
// is and reads as English everywhere.
enum class Language : int { SQ = 0, EN = 1, EL = 2 };

namespace Lang {

// The choices in the order the language and settings screens list them.
inline constexpr std::array<Language, 3> All = {Language::SQ, Language::EN, Language::EL};

// The language in force (English until Load or Set).
Language Current();
// True when Albanian is in force.
bool Albanian();

// The two-form choice used by the game core: Albanian, English, or in Greek the table's
// translation of the English text (the English text itself when the table lacks it).
// The result views one of the arguments or the static table.
std::string_view Tr(std::string_view sq, std::string_view en);
// The three-form choice used by the screens; any language but SQ and EL gives English.
std::string_view Tr(std::string_view sq, std::string_view en, std::string_view el);

// The language's name in itself ("Shqip", "English", "Ελληνικά").
std::string_view NativeName(Language l);
// The enumeration name ("SQ", "EN", "EL"); "EN" for a number that names no language.
std::string_view Code(Language l);

// Sets the language from the store ("lang"), or on a first run from the system language:
// Greek on a Greek device, else English. Writes nothing.
void Load();
// Makes `l` current, stores "lang" and "lang_set" and saves the store now.
void Set(Language l);

} // namespace Lang
} // namespace state
