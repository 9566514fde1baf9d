// Cards written the way people write them: "3S 10H JB JC" (suits S H D C; JB and JC the
// black-and-white and coloured jokers).
#pragma once

#include "game/Card.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

inline game::Card CardFor(const std::string& text)
{
    if (text == "JB")
        return game::Card::JokerBW;
    if (text == "JC")
        return game::Card::JokerColor;
    const std::string rank = text.substr(0, text.size() - 1);
    const char suit = text.back();
    static const std::string ranks[] = {"3",  "4", "5", "6", "7", "8", "9",
                                        "10", "J", "Q", "K", "A", "2"};
    static const std::string suits = "SHDC";
    for (int r = 0; r < 13; ++r)
        if (ranks[r] == rank && suits.find(suit) != std::string::npos)
            return game::Card::Of(4 * r + static_cast<int>(suits.find(suit)));
    throw std::invalid_argument("no such card: " + text);
}

inline std::vector<game::Card> CardsFor(const std::string& text)
{
    std::vector<game::Card> cards;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        cards.push_back(CardFor(word));
    return cards;
}

// Any list of cards: a hand, or a play's cards.
template <class Cards> std::string Names(const Cards& cards)
{
    std::string out;
    for (game::Card c : cards)
        out += (out.empty() ? "" : " ") + c.ToString();
    return out;
}

} // namespace testing_support
