/*
 * Checks the defaults of the player's settings, the limits put on stored values, and what survives
 * a reopening of the store. Values are set either through Settings or straight into the
 * preferences file's keys, which shows that reading does its own checking and does not rely on the
 * setter. The display name also depends on the current language, so tests that change it go back
 * to English.
 */
#include "state/Settings.h"

#include "state/Lang.h"

#include "support/TempPrefs.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace Settings = state::Settings;

TEST(Settings, FreshInstallation)
{
    testing_support::TempPrefs prefs;
    state::Lang::Set(state::Language::EN);
    EXPECT_TRUE(Settings::Sound());
    EXPECT_EQ(Settings::Speed(), state::Speed::Normal);
    EXPECT_EQ(Settings::BotDelayMs(), 900);
    EXPECT_EQ(Settings::PlayerName(), "");
    EXPECT_EQ(Settings::DisplayName(), "You");
    EXPECT_EQ(Settings::Wins(), 0);
    EXPECT_EQ(Settings::Points(), 2450);
}

TEST(Settings, CountsStoredBelowZeroReadAsNone)
{
    testing_support::TempPrefs prefs;
    prefs.Store().SetInt("points", -500);
    prefs.Store().SetInt("wins", -3);
    EXPECT_EQ(Settings::Points(), 0);
    EXPECT_EQ(Settings::Wins(), 0);
}

TEST(Settings, SpeedsAndTheirDelays)
{
    testing_support::TempPrefs prefs;
    // Speeds 5 and -1 name no setting and get the delay of speed 1.
    const std::pair<int, int> rows[] = {{0, 1400}, {1, 900}, {2, 450}, {5, 900}, {-1, 900}};
    for (auto [speed, delay] : rows) {
        Settings::SetSpeed(static_cast<state::Speed>(speed));
        EXPECT_EQ(Settings::BotDelayMs(), delay) << speed;
    }
}

TEST(Settings, SoundIsOnOnlyForOne)
{
    testing_support::TempPrefs prefs;
    Settings::SetSound(false);
    // The fallback of -1 shows that a 0 was really written.
    EXPECT_EQ(prefs.Store().GetInt("snd", -1), 0);
    prefs.Store().SetInt("snd", 2);
    EXPECT_FALSE(Settings::Sound());
    Settings::SetSound(true);
    EXPECT_TRUE(Settings::Sound());
}

TEST(Settings, DisplayNameFollowsTheLanguageUntilANameIsSet)
{
    testing_support::TempPrefs prefs;
    const std::pair<state::Language, const char*> rows[] = {
        {state::Language::SQ, "Ti"}, {state::Language::EN, "You"}, {state::Language::EL, "Εσύ"}};
    for (auto [lang, name] : rows) {
        state::Lang::Set(lang);
        EXPECT_EQ(Settings::DisplayName(), name);
    }
    Settings::SetPlayerName("Besa");
    EXPECT_EQ(Settings::DisplayName(), "Besa");
    state::Lang::Set(state::Language::EN);
}

TEST(Settings, ValuesSetWithoutASaveSurviveAnOrderlyExit)
{
    testing_support::TempPrefs prefs;
    Settings::SetWins(3);
    Settings::SetPoints(120);
    Settings::SetPlayerName("Εσύ");
    // Nothing was flushed by hand before this, so the values must reach the file as the old store
    // closes.
    prefs.Reopen();
    EXPECT_EQ(Settings::Wins(), 3);
    EXPECT_EQ(Settings::Points(), 120);
    EXPECT_EQ(Settings::PlayerName(), "Εσύ");
}

// Values from a file the game did not write are checked when read as they are when set:
// the name clean and within the field's length, the speed one of the three.
TEST(Settings, StoredValuesAreCheckedWhenRead)
{
    testing_support::TempPrefs prefs;
    // Spaces are trimmed, then the name is cut to 12 characters, then trimmed again. In the first
    // row "Aleksandër" takes 10, the space 11 and K 12; ë counts once though it is two bytes. In
    // the fourth the cut falls among the spaces, which leaves "Ana". A byte that is not valid
    // UTF-8 becomes U+FFFD.
    const std::pair<std::string, std::string> names[] = {
        {"  Aleksandër Kastrioti  ", "Aleksandër K"},
        {std::string(500000, 'x'), std::string(12, 'x')},
        {"\u3000\u00a0 \t", ""},
        {"Ana           Maria", "Ana"},
        {"a\xff", "a\uFFFD"},
    };
    for (const auto& [stored, read] : names) {
        prefs.Store().SetString("pname", stored);
        // Only the start is printed, since one of the rows is half a million bytes long.
        EXPECT_EQ(Settings::PlayerName(), read) << stored.substr(0, 40);
    }
    for (const auto& [stored, read] : {std::pair{5, 1}, {-1, 1}, {2, 2}, {0, 0}}) {
        prefs.Store().SetInt("spd", stored);
        EXPECT_EQ(static_cast<int>(Settings::Speed()), read) << stored;
    }
}
