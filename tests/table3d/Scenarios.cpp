/*
 * Builds fixed piles of cards and puts a chosen one on a 3D table in a repeatable state. Entry
 * makes each play from card ids, the pile functions list the plays oldest first, and Stage hands
 * them to the table with the hand sizes and the turn marker. Time comes from the caller's manual
 * clock, so a flight is caught at the same moment in each run.
 */
#include "Scenarios.h"

#include "game/Rules.h"

#include <vector>

namespace table3d::scenarios {

std::shared_ptr<const game::Played> Entry(int seat, std::initializer_list<int> ids)
{
    std::vector<game::Card> cards;
    for (int id : ids)
        cards.push_back(game::Card::Of(id));
    // The count alone decides the type, five or more cards making a straight: {5, 8, 14, 16, 23}
    // gives 4 to 8.
    game::ComboType type = cards.size() == 1   ? game::ComboType::Single
                           : cards.size() == 2 ? game::ComboType::Pair
                           : cards.size() == 3 ? game::ComboType::Triple
                           : cards.size() == 4 ? game::ComboType::Quad
                                               : game::ComboType::Straight;
    auto played = std::make_shared<game::Played>();
    played->Seat = seat;
    // The last id gives the combo its rank, so pass at least one id, highest last; back() on an
    // empty vector is undefined.
    played->Combo = game::Combo(type, cards, cards.back().Rank());
    return played;
}

Pile FullPile()
{
    return {Entry(0, {0}),
            Entry(1, {5}),
            Entry(2, {9, 10}),
            Entry(3, {12, 13, 14}),
            Entry(0, {16, 20, 24, 28, 32}),
            Entry(1, {17}),
            Entry(2, {36, 37, 38, 39}),
            Entry(3, {41, 42}),
            Entry(0, {1, 6, 11, 15, 19, 23}),
            Entry(1, {44}),
            Entry(2, {48, 49}),
            Entry(3, {52}),
            Entry(0, {53}),
            Entry(1, {45, 46, 47})};
}

Pile MidMatchPile()
{
    return {Entry(1, {10}),               // 5 of diamonds
            Entry(2, {19}),               // 7 of clubs
            Entry(3, {24, 25}),           // two nines
            Entry(0, {5, 8, 14, 16, 23}), // 4 to 8
            Entry(1, {29, 31}),           // two tens
            Entry(2, {49})};              // the 2 of hearts
}

std::optional<Scenario> Parse(std::string_view name)
{
    if (name == "empty")
        return Scenario::Empty;
    if (name == "full")
        return Scenario::Full;
    if (name == "flight")
        return Scenario::Flight;
    if (name == "mid")
        return Scenario::Mid;
    return std::nullopt;
}

void Stage(Table3D& table, base::ManualClock& clock, Scenario scenario)
{
    switch (scenario) {
    case Scenario::Empty:
        break;
    case Scenario::Full:
        table.Sync(FullPile(), false);
        for (int seat = 1; seat <= 3; ++seat)
            table.SetHand(seat, 13);
        table.SetTurn(1);
        break;
    case Scenario::Mid:
        table.Sync(MidMatchPile(), false);
        table.SetHand(1, 9);
        table.SetHand(2, 11);
        table.SetHand(3, 6);
        table.SetTurn(0);
        break;
    case Scenario::Flight: {
        Pile pile = FullPile();
        pile.resize(4);
        // Laid down without animation first, so that the second Sync finds just the fifth entry
        // new and flies it alone.
        table.Sync(pile, false);
        pile.push_back(Entry(0, {26, 30, 34}));
        table.Sync(pile, true);
        table.SetHand(1, 9);
        table.SetHand(2, 11);
        table.SetHand(3, 6);
        table.SetTurn(1);
        // The clock moves before the closing Update, which then poses the card 210 ms into its
        // flight.
        clock.Advance(210);
        break;
    }
    }
    table.Update();
}

} // namespace table3d::scenarios
