/*
 * Looks for broken rules in the match, the stored settings, the owned items and the preferences
 * text. The checks only read, and each stops at the first fault it finds, so a sentence names one
 * problem even where several exist. PrefsFileParses loads the file and leaves the judging to
 * PrefsTextParses, which also serves text kept elsewhere. OwnedItems takes the snapshots that
 * PurchasesStay can compare.
 */
#include "monkey/Checks.h"

#include "monkey/Report.h"
#include "screens/SettingsScreen.h"
#include "state/Settings.h"
#include "state/Store.h"
#include "ui/Text.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace monkey {

std::optional<std::string> MatchIsConsistent(const game::TavrelGame* match)
{
    if (!match)
        return std::nullopt;
    std::string why;
    if (!match->IsConsistent(&why))
        return "the match is inconsistent: " + why;
    for (int total : match->Total)
        if (total < 0)
            return "a seat's match points are negative";
    return std::nullopt;
}

std::optional<std::string> StoredNameIsTrimmed()
{
    const std::string name = state::Settings::PlayerName();
    // Decoding and encoding again must give the same bytes, or the name fails. The length is
    // counted in code points: "Çelës" is 5 letters but 7 bytes.
    const std::u32string letters = ui::DecodeUtf8(name);
    if (ui::EncodeUtf8(letters) != name ||
        letters.size() > std::size_t(screens::SettingsScreen::NameLength) ||
        screens::SettingsScreen::TrimName(name) != name)
        return "the stored name \"" + Printable(name) + "\" is not a trimmed name of at most " +
               std::to_string(screens::SettingsScreen::NameLength) + " characters";
    return std::nullopt;
}

std::optional<std::string> BalancesAreNotNegative(const app::App& app)
{
    if (app.Points() < 0)
        return "the points balance is " + std::to_string(app.Points());
    if (state::Settings::Wins() < 0)
        return "the count of wins is " + std::to_string(state::Settings::Wins());
    return std::nullopt;
}

std::optional<std::string> StoreGaveNoWarning(const std::string& warnings)
{
    if (!warnings.empty())
        return "the preferences store warned: " + warnings;
    return std::nullopt;
}

std::optional<std::string> PrefsTextParses(const std::string& text, std::string_view place)
{
    // Without exceptions a syntax error yields a discarded value, which is no object either, so
    // one test catches both broken text and valid JSON of another kind, such as "[]".
    auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object())
        return "the " + std::string(place) + " does not parse as a JSON object: \"" +
               Printable(text, 120) + "\"";
    return std::nullopt;
}

std::optional<std::string> PrefsFileParses(const std::filesystem::path& path)
{
    std::error_code error;
    // With the error code given, a failed lookup does not throw but counts as no file.
    if (!std::filesystem::exists(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A file that exists but cannot be opened ends here; an empty one goes on and fails as JSON.
    if (!in && !in.eof())
        return "the preferences file cannot be read";
    return PrefsTextParses(text.str(), "preferences file");
}

std::optional<std::string> PurchasesStay(const std::set<std::string>& before,
                                         const std::set<std::string>& now)
{
    // Checked one way only: from {a, b} to {a, c} reports b, while the new c is fine.
    for (const std::string& id : before)
        if (!now.count(id))
            return "the bought item " + id + " is no longer owned";
    return std::nullopt;
}

std::set<std::string> OwnedItems()
{
    std::set<std::string> owned;
    // Items priced 0 are left out, as they were never bought.
    for (const state::Item& item : state::Store::All())
        if (item.Price > 0 && state::Store::Owns(item))
            owned.insert(item.Id);
    return owned;
}

} // namespace monkey
