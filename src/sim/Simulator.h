// Complete matches among four computer seats, headless, as the table screen drives a
// computer seat: the bot chooses, the match plays or passes, with the same fallback.
#pragma once

#include "game/Bot.h"
#include "game/Rules.h"
#include "game/TavrelGame.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sim {

struct Options {
    int Matches = 1;
    std::optional<std::uint64_t> Seed; // none: seeded from entropy
};

struct Summary {
    int Matches = 0;
    int Hands = 0;
    long long Moves = 0;
    std::array<int, game::TavrelGame::N> Wins{};
    // Empty, or why a match could not go on (a move refused even after the fallback).
    std::string Error;
};

// Receives every event of every match as its transcript object, with the match as it
// stands right after the event. Events are only built when somebody listens.
using Listener =
    std::function<void(const nlohmann::ordered_json& event, const game::TavrelGame& match)>;

// One line of a transcript file, without its line break: the event as compact JSON, with
// any invalid UTF-8 replaced rather than thrown on.
std::string TranscriptLine(const nlohmann::ordered_json& event);

// Plays the matches in the language in force.
Summary Run(const Options& options, const Listener& listener = {});

using Move = game::Bot::Move;

} // namespace sim
