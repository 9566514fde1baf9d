/*
 * Runs seeded matches through the simulator and checks the event stream it hands out. Checker is
 * called with each event and the live match, holds both against the rules, and carries the target
 * from hand to hand; what it finds wrong is gathered and reported after the run. The second test
 * compares whole transcripts by seed and checks the order and fields of their events.
 */
#include "sim/Simulator.h"

#include "state/Lang.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using game::GamePhase;
using game::TavrelGame;
using json = nlohmann::ordered_json;

namespace {

// Checks every event of a run against the rules of a match as it unfolds.
struct Checker {
    std::vector<std::string> faults;
    std::string lastEvent;
    // The target as of the last hand_end, set back to 21 by each match event, because it can only
    // be judged against the hand before.
    int target = 21;
    int matches = 0;
    int hands = 0;

    // Collects instead of asserting, so one broken rule does not hide later ones. The text starts
    // with lastEvent, which must therefore be set before any check runs.
    void Fault(const std::string& what) { faults.push_back(lastEvent + ": " + what); }

    void operator()(const json& ev, const TavrelGame& g)
    {
        lastEvent = ev.dump();
        const std::string kind = ev["ev"];
        std::string why;
        if (kind != "match" && !g.IsConsistent(&why))
            Fault(why);
        if (kind == "match") {
            ++matches;
            target = 21;
        } else if (kind == "deal") {
            ++hands;
            int total = 0;
            for (const auto& hand : ev["dealt"]) {
                total += static_cast<int>(hand.size());
                if (!std::is_sorted(hand.begin(), hand.end()))
                    Fault("a dealt hand is not sorted");
            }
            if (total != 54)
                Fault("the deal does not hold 54 cards");
            // Checked both ways: the flag missing in hand 0 is a fault, and so is the flag still
            // set in a later hand.
            if ((ev["hand"] == 0) != g.Must3S)
                Fault("3♠ must be played exactly in the first hand");
        } else if (kind == "exchange") {
            if (!ev.contains("note") || ev["note"] != g.ExchangeNote())
                Fault("the note is not the match's");
        } else if (kind == "lead") {
            if (ev["seat"] != g.Turn || g.Table)
                Fault("the lead is not on an empty table");
        } else if (kind == "play" || kind == "pass") {
            if (ev["msg"] != g.Message())
                Fault("msg is not the match's message");
        } else if (kind == "hand_end") {
            // gain is indexed by seat, order by finishing place. With order 2, 0, 3, 1 the gains
            // must be 2, 0, 3, 1 for seats 0 to 3: seat 2 came first and gets 3, seat 1 came last
            // and gets 0.
            std::vector<int> gains = ev["gain"];
            std::vector<int> order = ev["order"];
            if (order.size() != 4)
                Fault("the order does not hold four seats");
            for (std::size_t place = 0; place < order.size(); ++place)
                if (gains[static_cast<std::size_t>(order[place])] != 3 - static_cast<int>(place))
                    Fault("the gains are not 3, 2, 1, 0 by place");
            const int newTarget = ev["target"];
            // From 21 the target may stay or go to 31 or 41; 20 and 26 are both faults.
            if (newTarget < target || (newTarget - target) % 10 != 0)
                Fault("the target fell or rose by other than tens");
            target = newTarget;
            std::vector<int> totals = ev["total"];
            // Counted against the target this hand_end reports, not the one before it. Totals of
            // 22 and 23 with the target now 31 give zero seats, so the match must go on; 33 and 25
            // give one, so it must be over.
            const long reached =
                std::count_if(totals.begin(), totals.end(), [&](int t) { return t >= target; });
            const bool over = ev["phase"] == "GameOver";
            if (over != (reached == 1))
                Fault("the match must end exactly when one seat alone reaches the target");
            if (over && totals[static_cast<std::size_t>(ev["winner"].get<int>())] < target)
                Fault("the winner has not reached the target");
        } else {
            Fault("unknown event");
        }
    }
};

} // namespace

TEST(Simulator, SeededMatchesKeepEveryRuleAfterEveryEvent)
{
    state::Lang::Set(state::Language::EN);
    Checker checker;
    sim::Options options;
    options.Matches = 300;
    options.Seed = 42;
    // Passed by reference, so that the counts and faults land in this checker and not in a copy.
    sim::Summary summary = sim::Run(options, std::ref(checker));
    EXPECT_TRUE(summary.Error.empty()) << summary.Error;
    EXPECT_EQ(summary.Matches, 300);
    EXPECT_EQ(checker.matches, 300);
    EXPECT_EQ(checker.hands, summary.Hands);
    int wins = 0;
    for (int w : summary.Wins)
        wins += w;
    EXPECT_EQ(wins, 300);
    // Five faults are enough to find the cause; a single broken rule could otherwise print
    // thousands of events.
    for (std::size_t i = 0; i < checker.faults.size() && i < 5; ++i)
        ADD_FAILURE() << checker.faults[i];
}

TEST(Simulator, ASeedReplaysExactlyAndTranscriptsFollowTheFormat)
{
    state::Lang::Set(state::Language::EL);
    auto transcript = [](std::uint64_t seed) {
        std::vector<json> events;
        sim::Options options;
        options.Matches = 3;
        options.Seed = seed;
        sim::Run(options, [&](const json& ev, const TavrelGame&) { events.push_back(ev); });
        return events;
    };
    const auto a = transcript(9);
    EXPECT_EQ(a, transcript(9));
    // Guards the check above: a simulator that ignored its seed would pass that one too.
    EXPECT_NE(a, transcript(10));

    // The order of events within a match: match, then per hand deal (exchange after the
    // first hand), lead, moves, hand_end.
    std::string shape;
    for (const json& ev : a) {
        const std::string kind = ev["ev"];
        if (kind == "play" || kind == "pass")
            continue;
        shape += kind + " ";
    }
    // rfind from position 0 can match only at the start, so this is a prefix test. The first two
    // hands are enough to show that exchange is absent from the first and present in the second.
    EXPECT_EQ(shape.rfind("match deal lead hand_end deal exchange lead hand_end", 0), 0u) << shape;
    EXPECT_EQ(a.front(), (json{{"ev", "match"}, {"match", 0}}));
    EXPECT_EQ(a[1]["ev"], "deal");
    EXPECT_EQ(a[1]["hand"], 0);
    EXPECT_EQ(a[1]["dealt"].size(), 4u);
    EXPECT_EQ(a[2]["msg"].get<std::string>().find(" ξεκινά με 3♠") != std::string::npos, true);
    for (const json& ev : a)
        if (ev["ev"] == "exchange") {
            // An exchange either names both cards and who they go to, or says that none took place
            // and why.
            EXPECT_TRUE((ev.contains("high") && ev.contains("low") && ev.contains("to")) ||
                        ev["none"] == "both_jokers");
        }
    state::Lang::Set(state::Language::EN);
}
