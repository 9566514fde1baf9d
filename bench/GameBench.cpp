// The rules and the computer player on hands of 5, 10 and 14 cards.
#include "game/Bot.h"
#include "game/Rules.h"
#include "game/TavrelGame.h"

#include <benchmark/benchmark.h>

namespace {

// Deterministic hands of each size, drawn from seeded deals, so runs compare.
std::vector<std::vector<game::Card>> Hands(int size)
{
    std::vector<std::vector<game::Card>> hands;
    game::Random rng(2024);
    for (int i = 0; i < 64; ++i) {
        auto deck = game::Card::NewDeck(rng);
        std::vector<game::Card> hand(deck.begin(), deck.begin() + size);
        std::sort(hand.begin(), hand.end());
        hands.push_back(hand);
    }
    return hands;
}

void Classify(benchmark::State& state)
{
    // The plays a hand can make, classified again: the mix the match checks.
    std::vector<std::vector<game::Card>> plays;
    for (const auto& hand : Hands(static_cast<int>(state.range(0))))
        for (const auto& combo : game::Rules::Generate(hand))
            plays.push_back(combo.Cards.ToVector());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::Rules::Classify(plays[i]));
        i = (i + 1) % plays.size();
    }
}

void Generate(benchmark::State& state)
{
    const auto hands = Hands(static_cast<int>(state.range(0)));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::Rules::Generate(hands[i]));
        i = (i + 1) % hands.size();
    }
}

void BotChoose(benchmark::State& state)
{
    // Each hand on a table of a low single, and on an empty table, in turn.
    const auto hands = Hands(static_cast<int>(state.range(0)));
    std::vector<game::TavrelGame> games;
    for (std::size_t k = 0; k < hands.size(); ++k) {
        game::TavrelGame g(k);
        g.StartGame();
        g.Must3S = false;
        g.Hands[1] = hands[k];
        if (k % 2)
            g.Table = game::Rules::Classify({game::Card::Of(4)});
        games.push_back(std::move(g));
    }
    game::Random rng(7);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::Bot::ChoosePlay(games[i], 1, rng));
        i = (i + 1) % games.size();
    }
}

} // namespace

BENCHMARK(Classify)->Arg(5)->Arg(10)->Arg(14);
BENCHMARK(Generate)->Arg(5)->Arg(10)->Arg(14);
BENCHMARK(BotChoose)->Arg(5)->Arg(10)->Arg(14);
