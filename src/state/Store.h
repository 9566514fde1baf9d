// The cosmetic catalogue: card backs, table colours and avatar colours, with ownership,
// equipment and purchases kept in the preferences store.
#pragma once

#include "base/Color.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace state {

// The kinds of item, in the order the shop's tabs list them.
enum class Category { Cards, Tables, Avatars };

// The name a category is stored under ("cards", "tables", "avatars").
std::string_view CategoryName(Category cat);

// One catalogue entry. A and B are its two colours; their roles depend on the category:
// card backs (frame, field), tables (felt, dark surround), avatars (disc, ring and letter).
struct Item {
    std::string Id;
    Category Cat = Category::Cards;
    std::string Sq, En, El;
    int Price = 0; // 0: owned from the start
    base::Color A, B;

    // The name in the language in force.
    std::string_view Name() const;
};

namespace Store {

// There is no real payment: point packs are granted for free.
inline constexpr bool DemoPurchases = true;

// The whole catalogue, five items per category, the free default first in each.
const std::vector<Item>& All();

// The items of a category in catalogue order.
std::vector<const Item*> In(Category cat);

// True for a free item, or when "own_" + id holds exactly 1.
bool Owns(const Item& item);

// The equipped item of a category: the stored "eq_" + the category's name when it names an
// owned item of the category, else the category's free default. Never null.
const Item* Equipped(Category cat);

// Equips an owned item and saves the store; ignores an item that is not owned.
void Equip(const Item& item);

// Buys and equips an item with points. Nothing when the item is owned afterwards,
// else the localised refusal; a refusal changes nothing.
[[nodiscard]] std::optional<std::string> TryBuy(const Item& item);

// The equipped table's felt and dark surround colours.
base::Color TableFelt();
base::Color TableDark();

} // namespace Store
} // namespace state
