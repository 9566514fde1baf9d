/*
 * Checks that command lines turn into the expected options or into a refusal that explains itself,
 * that the help and version texts contain what they must, and that locale variables decide whether
 * the system language is Greek. Parsing returns a variant holding either options or an error
 * string, and two helpers each unwrap one side so the tests compare plain values. The locale cases
 * pass in their own variable lookup, so they change nothing in the process environment.
 */
#include "host/Options.h"
#include "host/sdl/Host.h"

#include <gtest/gtest.h>

#include <map>

namespace {

host::Options Parsed(const std::vector<std::string>& args)
{
    auto result = host::ParseOptions(args);
    if (auto* error = std::get_if<std::string>(&result)) {
        // A gtest ASSERT needs a void function, so this records the failure and returns default
        // options, letting the calling test run on.
        ADD_FAILURE() << "refused: " << *error;
        return {};
    }
    return std::get<host::Options>(result);
}

// An accepted command line gives an empty string, in which no expected word can be found, so a
// wrongly accepted case fails too.
std::string Refusal(const std::vector<std::string>& args)
{
    auto result = host::ParseOptions(args);
    auto* error = std::get_if<std::string>(&result);
    return error ? *error : std::string();
}

} // namespace

TEST(Options, ReadsEveryOptionInBothSpellings)
{
    // Two options take their value as the next argument and two after an equals sign; the safe
    // area reads left, top, right, bottom, so 44 is the top and 34 the bottom.
    host::Options o = Parsed({"--size", "800x600", "--prefs=saved/p.json", "--safe-area",
                              "0,44,0,34", "--frames=3", "--screenshot", "shot.png"});
    ASSERT_TRUE(o.Size);
    EXPECT_EQ(*o.Size, (host::PixelSize{800, 600}));
    EXPECT_EQ(o.PrefsFile, std::filesystem::path("saved/p.json"));
    EXPECT_EQ(o.Safe.Top, 44);
    EXPECT_EQ(o.Safe.Bottom, 34);
    EXPECT_EQ(o.Frames, 3);
    EXPECT_EQ(o.Screenshot, std::filesystem::path("shot.png"));
    EXPECT_TRUE(o.Headless());

    host::Options none = Parsed({});
    EXPECT_FALSE(none.Headless());
    EXPECT_FALSE(none.Size);
    EXPECT_TRUE(Parsed({"--help"}).ShowHelp);
    EXPECT_TRUE(Parsed({"--version"}).ShowVersion);

    host::Options picture = Parsed({"--screen", "shop-2", "--lang=el"});
    ASSERT_TRUE(picture.Screen);
    EXPECT_EQ(picture.Screen->Id, app::ScreenId::Shop);
    EXPECT_EQ(picture.Screen->ShopTab, screens::ShopScreen::Tab::Tables);
    EXPECT_EQ(picture.Lang, state::Language::EL);
}

TEST(Options, RefusesWhatItCannotUseAndSaysWhy)
{
    // Each bad command line, and a word its message must contain.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--fullscreen"}, "unknown option --fullscreen"},
        {{"shot.png"}, "unknown option shot.png"},
        {{"--size", "800"}, "WIDTHxHEIGHT"},
        {{"--size", "0x600"}, "WIDTHxHEIGHT"},
        {{"--size", "800x600x2"}, "WIDTHxHEIGHT"},
        {{"--size", "-5x10"}, "WIDTHxHEIGHT"},
        {{"--safe-area", "1,2,3"}, "LEFT,TOP,RIGHT,BOTTOM"},
        {{"--safe-area", "1,2,x,4"}, "LEFT,TOP,RIGHT,BOTTOM"},
        {{"--frames", "0"}, "at least 1"},
        {{"--frames", "ten"}, "at least 1"},
        {{"--frames"}, "needs a value"},
        {{"--screenshot="}, "needs a value"},
        {{"--help=yes"}, "takes no value"},
        {{"--screen", "shop-9"}, "menu-rules"},
        {{"--lang", "EL"}, "sq, en or el"},
    };
    for (const auto& [args, word] : cases) {
        std::string message = Refusal(args);
        EXPECT_NE(message.find(word), std::string::npos) << args[0] << " gave: '" << message << "'";
    }
}

TEST(Options, HelpListsEveryOption)
{
    std::string help = host::UsageText();
    for (const char* name : {"--help", "--version", "--size WxH", "--prefs FILE",
                             "--safe-area L,T,R,B", "--frames N", "--screenshot FILE"})
        EXPECT_NE(help.find(name), std::string::npos) << name;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(host::VersionText().rfind("tavrel ", 0), 0u);
}

TEST(SystemLanguage, IsGreekWhenTheFirstLocaleVariableSetStartsWithEl)
{
    using Env = std::map<std::string, std::string>;
    const std::vector<std::pair<Env, bool>> cases = {
        {{{"LANG", "el_GR.UTF-8"}}, true},
        {{{"LC_MESSAGES", "el"}, {"LANG", "en_US.UTF-8"}}, true},
        {{{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "el_GR.UTF-8"}}, false}, // LC_ALL decides
        {{{"LC_ALL", ""}, {"LANG", "el_GR.UTF-8"}}, true},             // empty counts as unset
        {{{"LANG", "sq_AL.UTF-8"}}, false},
        {{{"LANG", "C"}}, false},
        {{}, false},
    };
    for (const auto& [env, greek] : cases) {
        // A structured binding cannot be captured directly in C++17, hence the named reference.
        // Null stands for an unset variable, as with getenv, and stays distinct from one set to an
        // empty string.
        auto lookup = [&env = env](const char* name) -> const char* {
            auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(host::SystemLanguageIsGreek(lookup), greek)
            << (env.empty() ? "(none)" : env.begin()->second);
    }
}
