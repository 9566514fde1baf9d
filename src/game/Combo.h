// A classified play: its kind, its cards and its strength within the kind.
#pragma once

#include "game/Card.h"

#include <string>
#include <vector>

namespace game {

// The kinds of play, stored as their numbers.
enum class ComboType : int { Single = 0, Pair = 1, Triple = 2, Quad = 3, Straight = 4 };

// A play. Rank is the card's rank for a single (3..17), the common rank for pairs,
// triples and fours (3..15), and the top value of a straight (5..14).
struct Combo {
    Combo(ComboType type, std::vector<Card> cards, int rank)
        : Type(type), Cards(std::move(cards)), Rank(rank)
    {
    }

    ComboType Type;
    std::vector<Card> Cards;
    int Rank;

    int Size() const { return static_cast<int>(Cards.size()); }
    // A four of a kind, or any play holding a 2 or a joker: the computer keeps these back.
    bool IsPrecious() const;
    // The play's name for the status line, in the language in force ("Pair Q", "Straight of 6").
    std::string Describe() const;
};

} // namespace game
