// Bytes as the preferences file: the store and every reader of the game's keys take it
// without a fault; a file that is no JSON object is kept aside byte for byte; a save writes
// a JSON object that keeps every value of the file it came from and reads back the same.
#include "base/Prefs.h"
#include "state/Lang.h"
#include "state/Settings.h"
#include "state/Store.h"

#include "fuzz/Check.h"

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A fresh folder for one input, removed with everything in it when the input is done (a
// faulting input leaves its folder behind, with the file as the store left it).
class TempFolder {
public:
    TempFolder()
    {
        // Memory-backed when the system has it: each save syncs the file to its disk.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm")
                                                            : fs::temp_directory_path();
        std::string pattern = (base / "tavrel-fuzz-prefs-XXXXXX").string();
        FUZZ_CHECK(::mkdtemp(pattern.data()) != nullptr);
        path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    fs::path path;
};

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The keys the game reads, the catalogue's own included.
std::vector<std::string> KnownKeys()
{
    std::vector<std::string> keys = {"lang", "lang_set", "snd", "spd", "pname", "wins", "points"};
    std::set<std::string> cats;
    for (const state::Item& item : state::Store::All()) {
        keys.push_back("own_" + item.Id);
        cats.insert(std::string(state::CategoryName(item.Cat)));
    }
    for (const std::string& cat : cats)
        keys.push_back("eq_" + cat);
    return keys;
}

// Reads everything the game reads at start and on its screens.
void ReadAsTheGameDoes()
{
    state::Lang::Load();
    (void)state::Lang::Code(state::Lang::Current());
    (void)state::Settings::Sound();
    const int delay = state::Settings::BotDelayMs();
    FUZZ_CHECK(delay == 1400 || delay == 900 || delay == 450);
    (void)state::Settings::DisplayName();
    (void)state::Settings::Wins();
    (void)state::Settings::Points();
    for (const state::Item& item : state::Store::All()) {
        (void)state::Store::Owns(item);
        const state::Item* equipped = state::Store::Equipped(item.Cat);
        FUZZ_CHECK(equipped && equipped->Cat == item.Cat && state::Store::Owns(*equipped));
    }
    (void)state::Store::TableFelt();
}

// What the store must answer for a key of a file that parsed: the number when it is a whole
// number in range, the text when it is a text, else the default.
void CheckReads(const base::Prefs& prefs, const std::string& key, const json& value)
{
    FUZZ_CHECK(prefs.HasKey(key));
    int expected = INT_MIN + 7;
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto i = value.get<std::int64_t>();
        if (i >= INT_MIN && i <= INT_MAX)
            expected = int(i);
    } else if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::uint64_t(INT_MAX)) {
        expected = int(value.get<std::uint64_t>());
    }
    FUZZ_CHECK(prefs.GetInt(key, INT_MIN + 7) == expected);
    const std::string text = value.is_string() ? value.get<std::string>() : "\x01";
    FUZZ_CHECK(prefs.GetString(key, "\x01") == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static base::MemoryPrefs fallback;
    static const std::vector<std::string> known = KnownKeys();
    const TempFolder temp;
    const fs::path& folder = temp.path;
    const fs::path file = folder / "prefs.json";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    const json original = json::parse(bytes, nullptr, /*allow_exceptions=*/false);
    const bool usable = original.is_object();

    std::vector<std::string> warnings;
    std::vector<std::pair<std::string, int>> intsRead;
    std::vector<std::pair<std::string, std::string>> textsRead;
    bool sound = false;
    {
        base::FilePrefs prefs(file, [&](const std::string& line) { warnings.push_back(line); });
        base::UsePreferences(prefs);
        ReadAsTheGameDoes();
        for (const std::string& key : known) {
            intsRead.emplace_back(key, prefs.GetInt(key, INT_MIN + 7));
            textsRead.emplace_back(key, prefs.GetString(key, "\x01"));
        }

        if (usable) {
            FUZZ_CHECK(warnings.empty());
            for (const auto& [key, value] : original.items())
                CheckReads(prefs, key, value);
        } else {
            // An unusable file is moved aside untouched, with one warning.
            FUZZ_CHECK(warnings.size() == 1);
            FUZZ_CHECK(!fs::exists(file));
            int aside = 0;
            for (const auto& entry : fs::directory_iterator(folder)) {
                ++aside;
                FUZZ_CHECK(ReadAll(entry.path()) == bytes);
            }
            FUZZ_CHECK(aside == 1);
        }

        // A change and a save, as the settings screen makes them; the name may be any text.
        sound = !state::Settings::Sound();
        state::Settings::SetSound(sound);
        state::Settings::SetPlayerName(std::string_view(bytes).substr(0, 24));
        prefs.Save();
        base::UsePreferences(fallback);
    }
    FUZZ_CHECK(warnings.size() == (usable ? 0u : 1u));

    // The saved file is a JSON object holding every value the file held, and the change.
    const json saved = json::parse(ReadAll(file), nullptr, false);
    FUZZ_CHECK(saved.is_object());
    FUZZ_CHECK(saved.value("snd", -1) == (sound ? 1 : 0));
    if (usable)
        for (const auto& [key, value] : original.items())
            if (key != "snd" && key != "pname")
                FUZZ_CHECK(saved.contains(key) && saved[key] == value);

    // Read again, as at the next start, the game's keys answer as before the change.
    {
        base::FilePrefs again(file, [&](const std::string& line) { warnings.push_back(line); });
        FUZZ_CHECK(warnings.size() == (usable ? 0u : 1u));
        for (std::size_t i = 0; i < known.size(); ++i) {
            const std::string& key = known[i];
            if (key == "snd" || key == "pname")
                continue;
            FUZZ_CHECK(again.GetInt(key, INT_MIN + 7) == intsRead[i].second);
            FUZZ_CHECK(again.GetString(key, "\x01") == textsRead[i].second);
        }
        base::UsePreferences(again);
        ReadAsTheGameDoes();
        base::UsePreferences(fallback);
    }
    return 0;
}
