/*
 * Gives cards their display text and shuffles full decks, the order resting only on the draws from
 * the random source.
 */
#include "game/Card.h"

#include "game/Random.h"

#include <array>
#include <utility>

namespace game {

std::string_view Card::RankLabel() const
{
    static constexpr std::array<std::string_view, 15> labels = {
        "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A", "2", "JK", "JK"};
    // Ranks 3..17 become places 0..14: id 29 has rank 10, so place 7, "10".
    return labels[static_cast<std::size_t>(Rank() - 3)];
}

std::string_view Card::SuitGlyph() const
{
    static constexpr std::array<std::string_view, 4> glyphs = {"♠", "♥", "♦", "♣"};
    // The joker test comes first because a joker's suit of -1 would index far outside the array.
    return IsJoker() ? "★" : glyphs[static_cast<std::size_t>(Suit())];
}

std::string Card::ToString() const
{
    std::string text(RankLabel());
    text += SuitGlyph();
    return text;
}

namespace {
template <std::size_t... Id>
constexpr std::array<Card, sizeof...(Id)> InOrder(std::index_sequence<Id...>)
{
    // Card has no default constructor, so the array must be filled as it is made.
    return {Card::Of(static_cast<int>(Id))...};
}
} // namespace

std::array<Card, Card::Count> Card::Shuffled(Random& rng)
{
    // Starting from id order and drawing with bounds 54 down to 2 makes equal draws give equal
    // decks.
    std::array<Card, Count> deck = InOrder(std::make_index_sequence<Count>());
    for (int i = Count - 1; i >= 1; --i)
        std::swap(deck[static_cast<std::size_t>(i)],
                  deck[static_cast<std::size_t>(rng.Below(i + 1))]);
    return deck;
}

std::vector<Card> Card::NewDeck(Random& rng)
{
    const std::array<Card, Count> deck = Shuffled(rng);
    return {deck.begin(), deck.end()};
}

} // namespace game
