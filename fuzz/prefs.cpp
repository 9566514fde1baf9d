// Bytes as the preferences file: the store and every reader of the game's keys take it
// without a fault; a file that is no JSON object, or too large or too deep, is kept aside
// byte for byte; a save writes a JSON object that keeps every value of the file it came
// from and reads back the same. An input that starts with the byte Generate is not the file
// itself but a recipe for one, so that the shapes byte mutation seldom reaches (nesting
// thousands of levels deep, megabytes of text, numbers past a double) are fuzzed as well.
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

constexpr std::uint8_t Generate = 0xF7;
// Past the store's limit, and no further: each input is meant to run in a moment.
constexpr std::size_t Megabyte = std::size_t(1) << 20;

// The file a recipe describes: an object of entries, each chosen by one byte and shaped by
// the next ones.
std::string FromRecipe(const std::uint8_t* data, std::size_t size,
                       const std::vector<std::string>& keys)
{
    std::size_t at = 0;
    auto next = [&]() -> unsigned { return at < size ? data[at++] : 0; };
    static const char* const huge[] = {"1e400",
                                       "-1E+999",
                                       "1e-400",
                                       "1e308",
                                       "2147483648",
                                       "-2147483649",
                                       "18446744073709551616",
                                       "-0",
                                       "0.5",
                                       "123456789012345678901234567890"};
    std::string text = "{";
    for (int entry = 0; at < size && entry < 64 && text.size() < 3 * Megabyte; ++entry) {
        if (entry)
            text += ",";
        const unsigned op = next() % 6;
        const unsigned pick = next();
        text += "\"" +
                (pick < keys.size() * 2 ? keys[pick % keys.size()] : "k" + std::to_string(pick)) +
                "\":";
        switch (op) {
        case 0: { // arrays nested up to 65535 levels
            const std::size_t depth = next() << 8 | next();
            text += std::string(depth, '[') + std::string(depth, ']');
            break;
        }
        case 1: { // a text up to 2 MB
            const std::size_t length = (next() << 8 | next()) * 32;
            text += "\"" + std::string(length, char('a' + next() % 26)) + "\"";
            break;
        }
        case 2:
            text += huge[next() % std::size(huge)];
            break;
        case 3: { // any 32-bit number
            const std::uint32_t v = next() << 24 | next() << 16 | next() << 8 | next();
            text += std::to_string(std::int32_t(v));
            break;
        }
        case 4: { // a name of white space and letters
            static const char* const parts[] = {" ",   "\\u3000", "\\u00a0", "\\t",
                                                "Ana", "Εσύ",     "x"};
            text += "\"";
            for (unsigned n = next() % 40; n > 0; --n)
                text += parts[next() % std::size(parts)];
            text += "\"";
            break;
        }
        default: { // objects nested a few levels, around a plain value
            const unsigned depth = next() % 24;
            for (unsigned d = 0; d < depth; ++d)
                text += "{\"o\":";
            text += std::to_string(next());
            text += std::string(depth, '}');
            break;
        }
        }
    }
    return text + "}";
}

// What the parser makes of the bytes, found without building a tree: how deep containers
// nest, and whether a number alone made it fail (a number past a double, which the store
// reads as null). The SAX parser walks nesting without recursion, so any depth is safe.
struct Shape : nlohmann::json_sax<json> {
    int Depth = 0, Deepest = 0;
    bool Failed = false, NumberTooLarge = false;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return Open(); }
    bool key(string_t&) override { return true; }
    bool end_object() override { return --Depth, true; }
    bool start_array(std::size_t) override { return Open(); }
    bool end_array() override { return --Depth, true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override
    {
        Failed = true;
        NumberTooLarge = e.id == 406;
        return false;
    }
    bool Open()
    {
        Deepest = std::max(Deepest, ++Depth);
        return true;
    }
};

// A fresh folder for one input, removed with everything in it when the input is done (a
// faulting input leaves its folder behind, with the file as the store left it).
class TempFolder {
  public:
    TempFolder()
    {
        // Memory-backed when the system has it: each save syncs the file to its disk.
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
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
    const std::string bytes = size > 0 && data[0] == Generate
                                  ? FromRecipe(data + 1, size - 1, known)
                                  : std::string(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(file, std::ios::binary);
        out << bytes;
    }
    Shape shape;
    json::sax_parse(bytes, &shape);
    const bool fits =
        bytes.size() <= base::StoredPrefs::MaxBytes && shape.Deepest <= base::StoredPrefs::MaxDepth;
    // With a number past a double in it, what else the file holds is checked only as far as
    // the store's own answers agree from one start to the next.
    const bool unknown = fits && shape.NumberTooLarge;
    const json original =
        fits && !shape.Failed ? json::parse(bytes, nullptr, /*allow_exceptions=*/false) : json();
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

        if (usable || unknown) {
            FUZZ_CHECK(warnings.size() == (usable ? 0u : std::size_t(fs::exists(file) ? 0 : 1)));
            for (const auto& [key, value] : original.items())
                CheckReads(prefs, key, value);
        } else {
            // An unusable file is moved aside untouched, with one warning; beside it only
            // the lock of the game that holds the file.
            FUZZ_CHECK(warnings.size() == 1);
            FUZZ_CHECK(!fs::exists(file));
            int aside = 0;
            for (const auto& entry : fs::directory_iterator(folder)) {
                if (entry.path().filename() == "prefs.json.lock")
                    continue;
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
    // A save past the size limit leaves out values the game does not use, and says so.
    bool shed = false;
    for (const std::string& line : warnings)
        shed = shed || line.find("left out") != std::string::npos;
    const std::size_t warned = warnings.size();
    FUZZ_CHECK(warned - shed <= 1 && (usable ? warned == shed : true));

    // The saved file is a JSON object, no larger than the store reads, holding every value
    // the file held, and the change.
    const std::string savedText = ReadAll(file);
    FUZZ_CHECK(savedText.size() <= base::StoredPrefs::MaxBytes);
    const json saved = json::parse(savedText, nullptr, false);
    FUZZ_CHECK(saved.is_object());
    FUZZ_CHECK(saved.value("snd", -1) == (sound ? 1 : 0));
    if (usable && !shed)
        for (const auto& [key, value] : original.items())
            if (key != "snd" && key != "pname")
                FUZZ_CHECK(saved.contains(key) && saved[key] == value);

    // Read again, as at the next start, the game's keys answer as before the change.
    {
        base::FilePrefs again(file, [&](const std::string& line) { warnings.push_back(line); });
        FUZZ_CHECK(warnings.size() == warned);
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
