#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/AwayWatch.h"

namespace {

const DateTime T0 = DateTime::FromParts(2026, 3, 2, 10, 40, 0);

// A look, in seconds of the clock and milliseconds of the monotonic count, the idle counter and the
// count since the computer started, all from T0. Unless given, the count since the start keeps pace
// with the clock (nobody sets the clock).
constexpr qint64 WithTheClock = -1;
struct Look {
    qint64 wall;
    qint64 monotonicMs;
    qint64 idleMs;
    qint64 bootMs = WithTheClock;
};

IdleLook At(const Look& look) {
    return {T0 + look.wall, look.monotonicMs, look.idleMs,
            look.bootMs == WithTheClock ? look.wall * 1000 : look.bootMs};
}

std::string Text(const std::optional<AwaySpan>& span) {
    if (!span) {
        return "none";
    }
    return (span->From.ToIso() + QStringLiteral(" to ") + span->Until.ToIso()).toStdString();
}

// What each look gives, in order, as text.
std::vector<std::string> Watch(qint64 threshold, std::optional<DateTime> sessionStart,
                               const std::vector<Look>& looks) {
    AwayWatch watch;
    watch.SetThreshold(threshold);
    std::vector<std::string> seen;
    for (const Look& look : looks) {
        seen.push_back(Text(watch.Observe(At(look), sessionStart)));
    }
    return seen;
}

std::string At(int hour, int minute, int second) {
    return DateTime::FromParts(2026, 3, 2, hour, minute, second).ToIso().toStdString();
}

std::string Span(const std::string& from, const std::string& until) {
    return from + " to " + until;
}

// A stretch of work: a look every two seconds with input just before each.
std::vector<Look> Typing(qint64 fromWall, int looks) {
    std::vector<Look> stretch;
    for (int i = 0; i < looks; ++i) {
        const qint64 wall = fromWall + 2 * i;
        stretch.push_back({wall, wall * 1000, 200});
    }
    return stretch;
}

}  // namespace

TEST(AwayWatch, GivesTheTimeWithoutInputOnceTheUserIsBack) {
    const DateTime session = T0 + -600;
    const std::vector<std::string> none(2, "none");
    struct Case {
        const char* name;
        qint64 threshold;
        std::vector<Look> looks;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"away 48 minutes, then back",
         900,
         {{0, 0, 5000}, {2880, 2880000, 2885000}, {2882, 2882000, 1000}},
         {"none", "none", Span(At(10, 39, 55), At(11, 28, 1))}},
        {"away less than the threshold",
         900,
         {{0, 0, 5000}, {800, 800000, 805000}, {802, 802000, 1000}},
         {"none", "none", "none"}},
        {"the question is off at 0",
         0,
         {{0, 0, 5000}, {2880, 2880000, 2885000}, {2882, 2882000, 1000}},
         {"none", "none", "none"}},
        // The program held up between looks is no input: the idle counter grew as the clock did.
        {"a late look",
         900,
         {{0, 0, 1000}, {40, 40000, 41000}, {1000, 1000000, 1001000}, {1002, 1002000, 500}},
         {"none", "none", "none", Span(At(10, 39, 59), At(10, 56, 41))}},
        // Asleep for an hour: the clock moved, the monotonic count and the idle counter did not.
        {"the computer slept",
         900,
         {{0, 0, 60000}, {3600, 2000, 62000}, {3602, 4000, 500}},
         {"none", "none", Span(At(10, 39, 0), At(11, 40, 1))}},
        // The clock set an hour forward, or back, while the user types: the counts saw two seconds.
        {"the clock set forward while typing",
         900,
         {{0, 0, 300}, {3602, 2000, 200, 2000}, {3604, 4000, 100, 4000}},
         {"none", "none", "none"}},
        {"the clock set back while typing",
         900,
         {{0, 0, 300}, {-3598, 2000, 200, 2000}, {-3596, 4000, 100, 4000}},
         {"none", "none", "none"}},
        // Away for half an hour, and the clock set forward an hour meanwhile: the half hour counts,
        // ending at the clock's time of the return.
        {"the clock set forward while away",
         900,
         {{0, 0, 1000}, {5400, 1800000, 1801000, 1800000}, {5402, 1802000, 300, 1802000}},
         {"none", "none", Span(At(11, 39, 59), At(12, 10, 2))}},
        {"the computer slept briefly",
         900,
         {{0, 0, 60000}, {600, 2000, 62000}, {602, 4000, 500}},
         {"none", "none", "none"}},
        {"one question for one time away",
         900,
         {{0, 0, 5000},
          {2000, 2000000, 2005000},
          {2002, 2002000, 1000},
          {2004, 2004000, 3000},
          {2006, 2006000, 5000}},
         {"none", "none", Span(At(10, 39, 55), At(11, 13, 21)), "none", "none"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Watch(c.threshold, session, c.looks), c.want) << c.name;
    }
}

TEST(AwayWatch, TheTimeAwayStartsAtTheLastInputOfAStretchOfWork) {
    std::vector<Look> looks = Typing(0, 30);  // ten to one minute of typing, the last at 10:40:58
    looks.push_back({58 + 1000, (58 + 1000) * 1000, 1000 * 1000 + 200});
    looks.push_back({58 + 1002, (58 + 1002) * 1000, 700});
    const std::vector<std::string> seen = Watch(900, T0, looks);
    EXPECT_EQ(seen.back(), Span(At(10, 40, 58), At(10, 57, 39)));
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "none"), static_cast<long>(seen.size() - 1));
}

TEST(AwayWatch, NeverStartsBeforeTheSessionNorGivesASpanShorterThanTheThreshold) {
    const std::vector<Look> away = {{0, 0, 5000}, {2000, 2000000, 2005000}, {2002, 2002000, 1000}};
    // A session resumed at start-up while nobody was at the computer starts the time away.
    EXPECT_EQ(Watch(900, T0 + 100, away).back(), Span(At(10, 41, 40), At(11, 13, 21)));
    // What is left after the session's start is shorter than the threshold.
    EXPECT_EQ(Watch(900, T0 + 1500, away).back(), "none");
    // No session logging: nothing.
    EXPECT_EQ(Watch(900, std::nullopt, away).back(), "none");
}

TEST(AwayWatch, AfterAResetTheNextLookStartsAfresh) {
    // The question is asked at the return and left unanswered for twenty minutes; the answer is
    // input. After the reset that answering makes, it is not taken for another time away.
    for (const bool reset : {true, false}) {
        AwayWatch watch;
        watch.SetThreshold(900);
        const DateTime session = T0 + -600;
        EXPECT_FALSE(watch.Observe(At({0, 0, 5000}), session));
        EXPECT_FALSE(watch.Observe(At({2000, 2000000, 2005000}), session));
        ASSERT_TRUE(watch.Observe(At({2002, 2002000, 1000}), session));
        if (reset) {
            watch.Reset();
        }
        const std::optional<AwaySpan> again = watch.Observe(At({3202, 3202000, 1500}), session);
        EXPECT_EQ(Text(again), reset ? "none" : Span(At(11, 13, 21), At(11, 33, 20))) << reset;
    }
}
