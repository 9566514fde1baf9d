// A seat's hand: a set of cards read like a sorted list.
#pragma once

#include "game/Card.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace game {

// The cards a seat holds. Kept as a set, so a hand is always in card order, never holds a
// card twice, and the match's moves test and change it without walking a list; read it as
// a list of cards from the lowest up.
class Hand {
  public:
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Card;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Card;

        const_iterator() = default;
        explicit const_iterator(CardSet rest) : rest(rest) {}
        Card operator*() const { return Lowest(rest); }
        const_iterator& operator++()
        {
            rest &= rest - 1;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        friend bool operator==(const_iterator a, const_iterator b) { return a.rest == b.rest; }

      private:
        CardSet rest = 0;
    };
    using iterator = const_iterator;
    using value_type = Card;
    using size_type = std::size_t;

    Hand() = default;
    // Ids outside the deck are left out, and a card named twice is held once.
    Hand(const std::vector<Card>& cards) : cards(ToSet(cards)), count(Count(this->cards)) {}
    Hand(std::initializer_list<Card> list)
    {
        for (Card c : list)
            push_back(c);
    }
    static Hand Of(CardSet set)
    {
        Hand hand;
        hand.cards = set & DeckMask;
        hand.count = Count(hand.cards);
        return hand;
    }

    CardSet Set() const { return cards; }
    bool Holds(Card c) const { return Contains(cards, c); }
    // Takes the cards of `set` out of the hand.
    void Remove(CardSet set)
    {
        count -= Count(cards & set);
        cards &= ~set;
    }

    std::size_t size() const { return static_cast<std::size_t>(count); }
    bool empty() const { return cards == 0; }
    const_iterator begin() const { return const_iterator(cards); }
    const_iterator end() const { return const_iterator(0); }
    // The lowest and the highest card of a non-empty hand.
    Card front() const { return Lowest(cards); }
    Card back() const { return Card::Of(63 - std::countl_zero(cards)); }
    // The card at place i from the lowest; i < size().
    Card operator[](std::size_t i) const
    {
        CardSet rest = cards;
        for (; i > 0; --i)
            rest &= rest - 1;
        return Lowest(rest);
    }

    // Adds a card, in its place.
    void push_back(Card c)
    {
        const auto id = static_cast<unsigned>(c.Id());
        const CardSet bit = id < Card::Count ? CardSet{1} << id : 0;
        count += (cards & bit) == 0 && bit != 0;
        cards |= bit;
    }
    void clear()
    {
        cards = 0;
        count = 0;
    }

    std::vector<Card> ToVector() const { return {begin(), end()}; }
    operator std::vector<Card>() const { return ToVector(); }

    friend bool operator==(const Hand& a, const Hand& b) { return a.cards == b.cards; }
    friend bool operator==(const Hand& a, const std::vector<Card>& b)
    {
        return a.size() == b.size() && std::equal(b.begin(), b.end(), a.begin());
    }

  private:
    static constexpr CardSet DeckMask = (CardSet{1} << Card::Count) - 1;
    CardSet cards = 0;
    int count = 0; // the cards in the set, kept so that reading the size costs nothing
};

} // namespace game
