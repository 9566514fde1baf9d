/*
 * Checks the shop: its catalogue, buying with points, and which item of each category is in use.
 * TryBuy returns nothing on success and a message in the current language on failure; a successful
 * purchase takes the price, marks the item owned and equips it. Ownership, balance and equipped
 * ids all live in the preferences, so the tests also write those keys directly to see how unusable
 * values are read.
 */
#include "state/Store.h"

#include "state/Lang.h"
#include "state/Settings.h"

#include "support/TempPrefs.h"

#include <gtest/gtest.h>

namespace Store = state::Store;
using state::Category;
using state::Item;

namespace {
// Returns a reference into the catalogue, not a copy. An unknown id throws, which fails the test
// at once instead of letting it go on with a wrong item.
const Item& ById(const std::string& id)
{
    for (const Item& item : Store::All())
        if (item.Id == id)
            return item;
    throw std::invalid_argument(id);
}
} // namespace

TEST(Store, CatalogueAndDefaults)
{
    testing_support::TempPrefs prefs;
    ASSERT_EQ(Store::All().size(), 15u);
    std::vector<std::string> cards;
    for (const Item* item : Store::In(Category::Cards))
        cards.push_back(item->Id);
    EXPECT_EQ(cards, (std::vector<std::string>{"back_classic", "back_flower", "back_night",
                                               "back_emerald", "back_black"}));
    EXPECT_EQ(Store::Equipped(Category::Cards)->Id, "back_classic");
    EXPECT_EQ(Store::Equipped(Category::Tables)->Id, "tbl_green");
    EXPECT_EQ(Store::Equipped(Category::Avatars)->Id, "av_gold");
    int owned = 0;
    for (const Item& item : Store::All())
        owned += Store::Owns(item);
    // One for each category: the three defaults above count as owned without any purchase.
    EXPECT_EQ(owned, 3);
    EXPECT_EQ(Store::TableFelt(), base::Color::Bytes(11, 58, 45));
    EXPECT_EQ(Store::TableDark(), base::Color::Bytes(6, 26, 21));
    state::Lang::Set(state::Language::SQ);
    EXPECT_EQ(ById("back_flower").Name(), "«Flori»");
    state::Lang::Set(state::Language::EN);
}

TEST(Store, PurchasesFromTheStartingBalance)
{
    testing_support::TempPrefs prefs;
    state::Lang::Set(state::Language::EN);
    // The balance starts at 2450. This item costs 1500, which leaves 950, and the next costs 800,
    // which leaves 150.
    EXPECT_EQ(Store::TryBuy(ById("back_black")), std::nullopt);
    EXPECT_EQ(state::Settings::Points(), 950);
    EXPECT_EQ(Store::TryBuy(ById("back_flower")), std::nullopt);
    EXPECT_EQ(state::Settings::Points(), 150);
    EXPECT_EQ(Store::TryBuy(ById("back_night")), "Not enough points.");
    EXPECT_EQ(state::Settings::Points(), 150);
    EXPECT_FALSE(Store::Owns(ById("back_night")));
    // The refused purchase changed nothing: the last item bought is still the one in use.
    EXPECT_EQ(Store::Equipped(Category::Cards)->Id, "back_flower");

    // Owned already: no charge, and the equipped item stays.
    EXPECT_EQ(Store::TryBuy(ById("back_black")), std::nullopt);
    EXPECT_EQ(state::Settings::Points(), 150);
    EXPECT_EQ(Store::Equipped(Category::Cards)->Id, "back_flower");

    // A purchase is durable at once, with its balance: read back from the file itself.
    base::FilePrefs file(prefs.Path());
    EXPECT_EQ(file.GetInt("points", 0), 150);
    EXPECT_EQ(file.GetInt("own_back_flower", 0), 1);
    EXPECT_EQ(file.GetString("eq_cards", ""), "back_flower");
}

TEST(Store, ExactBalanceAndFailuresInEveryLanguage)
{
    testing_support::TempPrefs prefs;
    // Exactly the price is enough, and the balance may reach 0. One point less, below, is refused.
    state::Settings::SetPoints(800);
    EXPECT_EQ(Store::TryBuy(ById("back_flower")), std::nullopt);
    EXPECT_EQ(state::Settings::Points(), 0);
    state::Settings::SetPoints(799);
    state::Lang::Set(state::Language::EL);
    EXPECT_EQ(Store::TryBuy(ById("back_night")), "Δεν έχεις αρκετούς πόντους.");
    state::Lang::Set(state::Language::SQ);
    EXPECT_EQ(Store::TryBuy(ById("back_night")), "Nuk ke pikë të mjaftueshme.");
    state::Lang::Set(state::Language::EN);
}

TEST(Store, EquipOnlyOwnedAndForeignValuesFallBack)
{
    testing_support::TempPrefs prefs;
    Store::Equip(ById("tbl_red")); // not owned: ignored
    EXPECT_FALSE(prefs.Store().HasKey("eq_tables"));
    // Written past Equip, which would have ignored it. Ownership is checked again on reading, so
    // the default is used, for the felt colour as well.
    prefs.Store().SetString("eq_tables", "tbl_red");
    EXPECT_EQ(Store::Equipped(Category::Tables)->Id, "tbl_green");
    EXPECT_EQ(Store::TableFelt(), base::Color::Bytes(11, 58, 45));
    prefs.Store().SetInt("own_tbl_red", 2); // anything but 1 is not owned
    EXPECT_EQ(Store::Equipped(Category::Tables)->Id, "tbl_green");
    // The stored id was not erased while it was unusable, so it takes effect as soon as the item
    // is owned.
    prefs.Store().SetInt("own_tbl_red", 1);
    EXPECT_EQ(Store::Equipped(Category::Tables)->Id, "tbl_red");
    // This one is owned by default, so it is the category alone that rules it out.
    prefs.Store().SetString("eq_tables", "av_gold"); // an item of another category
    EXPECT_EQ(Store::Equipped(Category::Tables)->Id, "tbl_green");
}
