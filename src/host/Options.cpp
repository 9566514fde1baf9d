/*
 * Turns command-line words into an Options value or an error sentence, and prints the help from
 * the same data. ParseOptions looks each option up in the table that Specs returns, settles where
 * its value comes from, and hands it to that entry's Apply, which checks and stores it. The first
 * problem ends the parse, so a caller gets either a complete Options or a message. UsageText walks
 * the same table, so an entry added there is both parsed and shown in the help.
 */
#include "host/Options.h"

#include <charconv>
#include <functional>
#include <span>

#ifndef TAVREL_VERSION
#define TAVREL_VERSION "unknown"
#endif

namespace host {

namespace {

// Reads a whole decimal integer in [low, high]; anything else is nothing.
std::optional<int> ReadInt(std::string_view text, int low, int high)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars skips no spaces, takes no plus sign and stops at the first character that is no
    // digit: for "12px" ptr stays at the p, short of end, so the text is refused. Empty text and
    // numbers too big for int are reported in ec.
    if (ec != std::errc() || ptr != end || value < low || value > high)
        return std::nullopt;
    return value;
}

// Splits "a<sep>b<sep>c" into integers in [low, high]; nothing unless exactly `count` of them.
std::optional<std::vector<int>> ReadInts(std::string_view text, char sep, std::size_t count,
                                         int low, int high)
{
    std::vector<int> values;
    while (true) {
        std::size_t at = text.find(sep);
        // With no separator left, at is npos and substr takes the whole rest. "1280x720" gives
        // 1280, then 720, then leaves the loop; a trailing or doubled separator leaves an empty
        // piece, which ReadInt refuses.
        auto value = ReadInt(text.substr(0, at), low, high);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
        if (at == std::string_view::npos)
            break;
        text.remove_prefix(at + 1);
    }
    if (values.size() != count)
        return std::nullopt;
    return values;
}

constexpr int MaxPixels = 16384;

std::string LowerCase(std::string_view ascii)
{
    std::string out(ascii);
    // Only A to Z are shifted, so the result does not depend on the process's locale, and other
    // bytes pass unchanged.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// One option: its name, the placeholder of its value (empty for a flag), its help line, and
// what it does with its value (a message if the value is bad).
struct OptionSpec {
    std::string_view Name;
    std::string_view Value;
    std::string Help;
    // The message is the tail of a sentence, such as "expects a whole number of events":
    // ParseOptions puts the option's name before it and the refused value after.
    std::function<std::optional<std::string>(Options&, std::string_view)> Apply;
};

std::span<const OptionSpec> Specs()
{
    // Built on the first call and kept until exit, so the span and the pointers ParseOptions takes
    // into it stay valid. The order here is the order of the help lines.
    static const std::vector<OptionSpec> specs = {
        {"--help", "", "show this help and exit",
         [](Options& o, std::string_view) -> std::optional<std::string> {
             o.ShowHelp = true;
             return std::nullopt;
         }},
        {"--version", "", "show the version and exit",
         [](Options& o, std::string_view) -> std::optional<std::string> {
             o.ShowVersion = true;
             return std::nullopt;
         }},
        {"--size", "WxH", "window size (the screenshot's size in pixels off screen)",
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             auto wh = ReadInts(v, 'x', 2, 1, MaxPixels);
             if (!wh)
                 return "expects WIDTHxHEIGHT, two whole numbers from 1 to " +
                        std::to_string(MaxPixels);
             o.Size = PixelSize{(*wh)[0], (*wh)[1]};
             return std::nullopt;
         }},
        {"--prefs", "FILE", "preferences file to use instead of the default one",
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             o.PrefsFile = std::filesystem::path(v);
             return std::nullopt;
         }},
        {"--safe-area", "L,T,R,B", "simulate a notch: safe-area insets in pixels",
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             auto ltrb = ReadInts(v, ',', 4, 0, MaxPixels);
             if (!ltrb)
                 return "expects LEFT,TOP,RIGHT,BOTTOM, four whole numbers from 0 to " +
                        std::to_string(MaxPixels);
             o.Safe = {(*ltrb)[0], (*ltrb)[1], (*ltrb)[2], (*ltrb)[3]};
             return std::nullopt;
         }},
        {"--frames", "N", "run N frames, then exit",
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             auto n = ReadInt(v, 1, 1'000'000'000);
             if (!n)
                 return "expects a whole number of frames, at least 1";
             o.Frames = *n;
             return std::nullopt;
         }},
        {"--screenshot", "FILE", "render off screen and write the last frame as a PNG",
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             o.Screenshot = std::filesystem::path(v);
             return std::nullopt;
         }},
        {"--screen", "NAME", "start on " + screens::StartScreenNames(),
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             o.Screen = screens::StartScreenNamed(v);
             if (!o.Screen)
                 return "expects one of " + screens::StartScreenNames();
             return std::nullopt;
         }},
        {"--lang", "sq|en|el", "the language to show (stored as if chosen)",
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             // Only the code is lowered, not the argument: "en" matches, "EN" is refused.
             for (state::Language l : state::Lang::All)
                 if (LowerCase(state::Lang::Code(l)) == v) {
                     o.Lang = l;
                     return std::nullopt;
                 }
             return "expects sq, en or el";
         }},
        {"--after", "MS", "let MS milliseconds of simulated time pass before the picture",
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             auto ms = ReadInt(v, 0, 3'600'000);
             if (!ms)
                 return "expects a whole number of milliseconds up to 3600000";
             o.AfterMs = *ms;
             return std::nullopt;
         }},
        {"--seed", "S",
         "deal the table from this seed (the computer's choices and the monkey's too)",
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             std::uint64_t seed = 0;
             // Read straight into 64 unsigned bits, as ReadInt is limited to int. from_chars takes
             // no minus sign for an unsigned type, so "-1" is refused, as is a number beyond 64
             // bits.
             auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
             if (ec != std::errc() || ptr != v.data() + v.size())
                 return "expects a whole number";
             o.Seed = seed;
             return std::nullopt;
         }},
        {"--moves", "K", "advance the table K moves by the computer before the picture",
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             auto k = ReadInt(v, 0, 100000);
             if (!k)
                 return "expects a whole number of moves up to 100000";
             o.Moves = *k;
             return std::nullopt;
         }},
        {"--export-art", "DIR", "write every card, back, emblem and sound as files, then exit",
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             o.ExportArt = std::filesystem::path(v);
             return std::nullopt;
         }},
        {"--export-icon", "DIR",
         "write the icon at every size as DIR/NxN/apps/tavrel.png, then exit",
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             o.ExportIcon = std::filesystem::path(v);
             return std::nullopt;
         }},
        {"--monkey", "N", "play the app headless under N random input events, checked after each",
         [](Options& o, std::string_view v) -> std::optional<std::string> {
             auto n = ReadInt(v, 0, 1'000'000'000);
             if (!n)
                 return "expects a whole number of events";
             o.Monkey = *n;
             return std::nullopt;
         }},
    };
    return specs;
}

} // namespace

std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& args)
{
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // Splits at the first equals sign, so "--prefs=a=b" has the value "a=b". A word without
        // leading dashes is not split and, as every name in the table starts with two, ends up as
        // an unknown option.
        if (std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionSpec* option = nullptr;
        for (const OptionSpec& s : Specs())
            if (s.Name == name)
                option = &s;
        if (!option)
            return "unknown option " + std::string(arg) + " (see --help)";

        std::string_view value;
        // An empty placeholder marks a flag. inlineValue tells "--help=" from "--help": the first
        // holds an empty value and is refused.
        if (option->Value.empty()) {
            if (inlineValue)
                return "option " + std::string(name) + " takes no value";
        } else if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // The next word is taken whatever it looks like, even with leading dashes, and the
            // increment keeps the loop from reading it as an option.
            value = args[++i];
        } else {
            return "option " + std::string(name) + " needs a value: " + std::string(option->Value);
        }
        // Catches "--prefs=" and an empty next word alike, so no Apply that takes a value sees
        // empty text.
        if (!option->Value.empty() && value.empty())
            return "option " + std::string(name) + " needs a value: " + std::string(option->Value);
        // An option given twice is applied twice, and the later value stays.
        if (auto problem = option->Apply(options, value))
            return "option " + std::string(name) + " " + *problem + ", not '" + std::string(value) +
                   "'";
    }
    return options;
}

std::string UsageText()
{
    std::string text = "Usage: tavrel [OPTION]...\nTAVREL, the Albanian card game.\n\n";
    for (const OptionSpec& s : Specs()) {
        std::string left = "  ";
        left.append(s.Name);
        if (!s.Value.empty())
            left.append(" ").append(s.Value);
        // Pads to 26 characters so the help texts line up: "  --size WxH" has 12 and gets 14
        // spaces. A left part over 24 characters would still get two spaces before its help.
        left.resize(std::max<std::size_t>(left.size() + 2, 26), ' ');
        text.append(left).append(s.Help).append("\n");
    }
    return text;
}

std::string VersionText()
{
    return std::string("tavrel ") + TAVREL_VERSION;
}

} // namespace host
