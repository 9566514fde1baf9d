/*
 * Checks how a text is chosen for the current language and how that choice is stored and read
 * back. Set changes the language and writes it to the preferences, and Load takes it from there
 * or, with nothing stored, from the device. Both the language and the device flag are shared by
 * the whole process, so tests put them back at the end where it matters.
 */
#include "state/Lang.h"

#include "base/Device.h"

#include "support/TempPrefs.h"

#include <gtest/gtest.h>

using state::Language;
namespace Lang = state::Lang;

TEST(Lang, TwoFormChoiceLooksTheEnglishUpInGreek)
{
    testing_support::TempPrefs prefs;
    struct Row {
        const char* sq;
        const char* en;
        const char* el; // what Greek gives
    };
    const Row rows[] = {
        {"Paso", "Pass", "Πάσο"},
        {"paso", "pass", "πάσο"},
        {" letra", " cards", " φύλλα"},
        {"Dora ", "Hand ", "Γύρος "},
        {"Dora", "Hand", "Hand"}, // without its space it is another key
        {"Nuk ke lëvizje — paso.", "No legal move — passing.", "Καμία διαθέσιμη κίνηση — πάσο."},
        {"x", "Not in the table", "Not in the table"},
    };
    for (const Row& row : rows) {
        Lang::Set(Language::SQ);
        EXPECT_EQ(Lang::Tr(row.sq, row.en), row.sq);
        Lang::Set(Language::EN);
        EXPECT_EQ(Lang::Tr(row.sq, row.en), row.en);
        // Greek has no argument of its own here: the English text is the key, and a key without an
        // entry comes back unchanged, as the fifth and last rows show.
        Lang::Set(Language::EL);
        EXPECT_EQ(Lang::Tr(row.sq, row.en), row.el);
    }
    EXPECT_EQ(Lang::Tr("a", "b", "c"), "c");
    EXPECT_FALSE(Lang::Albanian());
}

TEST(Lang, LoadFromTheStoreOrTheSystemLanguage)
{
    testing_support::TempPrefs prefs;
    base::Device().SystemLanguageGreek = true;
    Lang::Load();
    EXPECT_EQ(Lang::Current(), Language::EL);
    EXPECT_FALSE(prefs.Store().HasKey("lang")); // a first run writes nothing
    base::Device().SystemLanguageGreek = false;
    Lang::Load();
    EXPECT_EQ(Lang::Current(), Language::EN);

    Lang::Set(Language::SQ);
    prefs.Reopen();
    // The device now says Greek, so reading Albanian back proves that the stored choice wins.
    base::Device().SystemLanguageGreek = true;
    Lang::Load();
    EXPECT_EQ(Lang::Current(), Language::SQ);
    EXPECT_TRUE(Lang::Albanian());
    EXPECT_EQ(prefs.Store().GetInt("lang_set", 0), 1);
    base::Device().SystemLanguageGreek = false;
}

TEST(Lang, SetWritesEvenTheCurrentLanguageAndSaves)
{
    testing_support::TempPrefs prefs;
    Lang::Set(Language::EN);
    Lang::Set(Language::EN);
    // Saved at once: a new store on the same file sees it without any flush.
    base::FilePrefs other(prefs.Path());
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(other.GetInt("lang", -1), 1);
    EXPECT_EQ(other.GetInt("lang_set", 0), 1);
}

TEST(Lang, AStoredNumberThatNamesNoLanguageReadsAsEnglish)
{
    testing_support::TempPrefs prefs;
    prefs.Store().SetInt("lang", 7);
    Lang::Load();
    // The number is kept as it is; it is the lookups below that treat it as English.
    EXPECT_EQ(static_cast<int>(Lang::Current()), 7);
    EXPECT_EQ(Lang::Tr("Paso", "Pass"), "Pass");
    EXPECT_EQ(Lang::Tr("a", "b", "c"), "b");
    EXPECT_EQ(Lang::NativeName(Lang::Current()), "English");
    EXPECT_FALSE(Lang::Albanian());
    EXPECT_EQ(Lang::NativeName(Language::SQ), "Shqip");
    EXPECT_EQ(Lang::NativeName(Language::EL), "Ελληνικά");
    EXPECT_EQ(Lang::Code(Language::EL), "EL");
    Lang::Set(Language::EN);
}
