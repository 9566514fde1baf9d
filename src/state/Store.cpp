/*
 * Keeps the catalogue as a fixed list in memory and the player's part of it, ownership and
 * equipment, as keys in the preferences store. A purchase runs through TryBuy, which charges the
 * points and marks the item as owned, then through Equip, which checks ownership again, stores the
 * choice and saves. Equipped checks the stored choice on every read instead of relying on what was
 * written.
 */
#include "state/Store.h"

#include "base/Prefs.h"
#include "state/Lang.h"
#include "state/Settings.h"

namespace state {

// The result can view this item's own strings, so the item must outlive it.
std::string_view Item::Name() const
{
    return Lang::Tr(Sq, En, El);
}

// These names become part of the stored keys through EquipKey, so changing one would lose the
// choice already stored for that category.
std::string_view CategoryName(Category cat)
{
    switch (cat) {
    case Category::Cards:
        return "cards";
    case Category::Tables:
        return "tables";
    case Category::Avatars:
        return "avatars";
    }
    return "cards";
}

namespace Store {

namespace {

using base::Color;

// The first entry of each category must be free, because Equipped falls back to it without
// checking ownership. Ids also go into the store: a renamed item would no longer be owned by those
// who bought it.
std::vector<Item> MakeCatalogue()
{
    std::vector<Item> all;
    auto add = [&all](Category cat, const char* id, int price, const char* sq, const char* en,
                      const char* el, Color a, Color b) {
        // The values follow the order of Item's fields, not of the parameters: the id comes before
        // the category, and the price after the three names.
        all.push_back(Item{id, cat, sq, en, el, price, a, b});
    };
    add(Category::Cards, "back_classic", 0, "Klasike", "Classic", "Κλασικό",
        Color::Bytes(140, 47, 42), Color::Bytes(110, 33, 29));
    add(Category::Cards, "back_flower", 800, "«Flori»", "Flower", "Λουλούδι",
        Color::Bytes(92, 62, 30), Color::Bytes(52, 34, 14));
    add(Category::Cards, "back_night", 900, "Nata", "Midnight", "Μεσάνυχτα",
        Color::Bytes(30, 52, 120), Color::Bytes(18, 32, 84));
    add(Category::Cards, "back_emerald", 900, "Smerald", "Emerald", "Σμαράγδι",
        Color::Bytes(24, 112, 82), Color::Bytes(12, 70, 50));
    add(Category::Cards, "back_black", 1500, "E zezë & ar", "Black & gold", "Μαύρο & χρυσό",
        Color::Bytes(34, 34, 38), Color::Bytes(16, 16, 20));
    add(Category::Tables, "tbl_green", 0, "Jeshile", "Green", "Πράσινο", Color::Bytes(11, 58, 45),
        Color::Bytes(6, 26, 21));
    add(Category::Tables, "tbl_red", 1200, "E kuqe", "Red", "Κόκκινο", Color::Bytes(96, 24, 36),
        Color::Bytes(42, 10, 16));
    add(Category::Tables, "tbl_blue", 1200, "Blu", "Blue", "Μπλε", Color::Bytes(22, 56, 108),
        Color::Bytes(10, 24, 50));
    add(Category::Tables, "tbl_purple", 1500, "Vjollcë", "Purple", "Μωβ", Color::Bytes(66, 34, 96),
        Color::Bytes(28, 14, 44));
    add(Category::Tables, "tbl_black", 2000, "E zezë", "Black", "Μαύρο", Color::Bytes(36, 38, 44),
        Color::Bytes(14, 15, 18));
    add(Category::Avatars, "av_gold", 0, "Ari", "Gold", "Χρυσό", Color::Bytes(227, 182, 92),
        Color::Bytes(246, 239, 223));
    add(Category::Avatars, "av_red", 600, "Flaka", "Flame", "Φλόγα", Color::Bytes(200, 55, 45),
        Color::Bytes(246, 239, 223));
    add(Category::Avatars, "av_blue", 600, "Bora", "Snow", "Χιόνι", Color::Bytes(61, 107, 140),
        Color::Bytes(246, 239, 223));
    add(Category::Avatars, "av_purple", 700, "Mbreti", "Royal", "Βασιλικό",
        Color::Bytes(110, 80, 140), Color::Bytes(242, 210, 140));
    add(Category::Avatars, "av_teal", 700, "Deti", "Ocean", "Ωκεανός", Color::Bytes(24, 130, 130),
        Color::Bytes(246, 239, 223));
    return all;
}

// The item "back_night" is stored under "own_back_night".
std::string OwnKey(const Item& item)
{
    return "own_" + item.Id;
}
std::string EquipKey(Category cat)
{
    return "eq_" + std::string(CategoryName(cat));
}

} // namespace

// Built on the first call and never changed afterwards, so pointers to its items stay valid for
// the rest of the program.
const std::vector<Item>& All()
{
    static const std::vector<Item> all = MakeCatalogue();
    return all;
}

std::vector<const Item*> In(Category cat)
{
    std::vector<const Item*> items;
    for (const Item& item : All())
        if (item.Cat == cat)
            items.push_back(&item);
    return items;
}

bool Owns(const Item& item)
{
    // The price is tested first, so a free item needs no entry in the store.
    return item.Price == 0 || base::Preferences().GetInt(OwnKey(item), 0) == 1;
}

// One pass looks for the stored item and remembers the category's first as the fallback. If
// "eq_cards" holds "back_night" but that item is not owned, the result is "back_classic"; if
// "eq_tables" holds it, the category test skips it and the result is "tbl_green".
const Item* Equipped(Category cat)
{
    std::string stored = base::Preferences().GetString(EquipKey(cat), "");
    const Item* fallback = nullptr;
    for (const Item& item : All()) {
        if (item.Cat != cat)
            continue;
        if (!fallback)
            fallback = &item;
        if (item.Id == stored && Owns(item))
            return &item;
    }
    return fallback;
}

void Equip(const Item& item)
{
    if (!Owns(item))
        return;
    base::Prefs& prefs = base::Preferences();
    prefs.SetString(EquipKey(item.Cat), item.Id);
    // This also saves the points and the ownership mark that TryBuy set just before.
    prefs.Save();
}

std::optional<std::string> TryBuy(const Item& item)
{
    // An owned item returns before the balance is read, so it is never charged twice; it is not
    // equipped here either.
    if (Owns(item))
        return std::nullopt;
    const int balance = Settings::Points();
    if (balance < item.Price)
        return std::string(Lang::Tr("Nuk ke pikë të mjaftueshme.", "Not enough points.",
                                    "Δεν έχεις αρκετούς πόντους."));
    // With 2450 points, an item at 900 leaves 1550. The ownership mark must be set before Equip,
    // which would otherwise ignore the item and return without saving.
    Settings::SetPoints(balance - item.Price);
    base::Preferences().SetInt(OwnKey(item), 1);
    Equip(item);
    return std::nullopt;
}

base::Color TableFelt()
{
    // Needs no null test, because the catalogue has entries in every category.
    return Equipped(Category::Tables)->A;
}
base::Color TableDark()
{
    return Equipped(Category::Tables)->B;
}

} // namespace Store
} // namespace state
