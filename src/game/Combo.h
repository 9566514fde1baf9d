// A classified play: its kind, its cards and its strength within the kind.
#pragma once

#include "game/Card.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace game {

// The kinds of play, stored as their numbers.
enum class ComboType : int { Single = 0, Pair = 1, Triple = 2, Quad = 3, Straight = 4 };

// The cards of one play, in the play's order, held in place: no play has more than 13 cards
// (the run of every value), so making, copying and keeping plays never allocates.
class ComboCards {
  public:
    static constexpr std::size_t Capacity = 13;
    using value_type = Card;
    using const_iterator = const Card*;
    using iterator = const_iterator;

    ComboCards() = default;
    // Throws std::length_error for more cards than any play can hold.
    ComboCards(const std::vector<Card>& cards)
    {
        if (cards.size() > Capacity)
            throw std::length_error("a play holds at most 13 cards");
        for (Card c : cards)
            push_back(c);
    }

    ComboCards(std::initializer_list<Card> cards) : ComboCards(std::vector<Card>(cards)) {}

    void push_back(Card c) { items[count++] = c; }

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const Card* begin() const { return items.data(); }
    const Card* end() const { return items.data() + count; }
    Card operator[](std::size_t i) const { return items[i]; }
    Card front() const { return items[0]; }
    Card back() const { return items[count - 1]; }
    std::vector<Card> ToVector() const { return {begin(), end()}; }

    friend bool operator==(const ComboCards& a, const ComboCards& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const ComboCards& a, const std::vector<Card>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    std::array<Card, Capacity> items = Filled();
    std::size_t count = 0;

    static constexpr std::array<Card, Capacity> Filled()
    {
        return {Card::Of(0), Card::Of(0), Card::Of(0), Card::Of(0), Card::Of(0),
                Card::Of(0), Card::Of(0), Card::Of(0), Card::Of(0), Card::Of(0),
                Card::Of(0), Card::Of(0), Card::Of(0)};
    }
};

// A four of a kind, or any play holding a 2 or a joker: the computer keeps these back.
constexpr bool IsPrecious(ComboType type, CardSet cards)
{
    // Both tests made, not one after the other: which one holds changes from play to play.
    const bool four = type == ComboType::Quad;
    const bool high = (cards & (RankMask(15) | RankMask(16) | RankMask(17))) != 0;
    return four | high;
}

// A play. Rank is the card's rank for a single (3..17), the common rank for pairs,
// triples and fours (3..15), and the top value of a straight (5..14).
struct Combo {
    Combo(ComboType type, ComboCards cards, int rank) : Type(type), Cards(cards), Rank(rank) {}

    ComboType Type;
    ComboCards Cards;
    int Rank;

    int Size() const { return static_cast<int>(Cards.size()); }
    // A four of a kind, or any play holding a 2 or a joker: the computer keeps these back.
    bool IsPrecious() const;
    // The play's name for the status line, in the language in force ("Pair Q", "Straight of 6").
    std::string Describe() const;
};

} // namespace game
