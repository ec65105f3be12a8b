/*
 * Checks SplitAtMidnights, which cuts a stretch between two moments at each midnight. It calls
 * back with the index of each shown day and the seconds of the stretch on it. The shown days run
 * from firstDay for `days` days. Parts outside them, and stretches that are empty or reversed,
 * give no call.
 */
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "core/DaySplit.h"

namespace {

DateTime Dec(int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTime::FromParts(2026, 12, day, hour, minute, second);
}

// The parts handed out, as "day:seconds" in the order given.
QString Parts(DateTime from, DateTime to, DateTime firstDay, int days) {
    QStringList parts;
    // Each call appends one "day:seconds" entry, so the text also records the order of the calls.
    SplitAtMidnights(from, to, firstDay, days, [&](int day, qint64 seconds) {
        parts << QStringLiteral("%1:%2").arg(day).arg(seconds);
    });
    return parts.join(u' ');
}

}  // namespace

// The days shown are 14 to 20 December (seven days from a Monday).
TEST(DaySplit, GivesEachDayShownThePartOfTheStretchThatFallsOnIt) {
    // For example, 23:00 on the 15th to 01:00 on the 17th gives 3600 seconds on day 1, the whole
    // 86400 of day 2, and 3600 on day 3. A part before day 0 or after day 6 is dropped, not
    // clipped into it.
    const struct {
        const char* what;
        DateTime from, to;
        const char* parts;
    } cases[] = {
        {"within one day", Dec(15, 9), Dec(15, 10, 30, 5), "1:5405"},
        {"across one midnight", Dec(15, 23, 59, 30), Dec(16, 0, 0, 45), "1:30 2:45"},
        {"ending at a midnight", Dec(15, 22), Dec(16), "1:7200"},
        {"beginning at a midnight", Dec(16), Dec(16, 0, 0, 1), "2:1"},
        {"over a whole day", Dec(15, 23), Dec(17, 1), "1:3600 2:86400 3:3600"},
        {"begun before the first day", Dec(13, 20), Dec(14, 2), "0:7200"},
        {"running past the last day", Dec(20, 23), Dec(21, 5), "6:3600"},
        {"covering every day and more", Dec(1), Dec(31),
         "0:86400 1:86400 2:86400 3:86400 4:86400 5:86400 6:86400"},
        {"wholly before", Dec(12, 9), Dec(13, 23, 59, 59), ""},
        {"wholly after", Dec(21), Dec(21, 9), ""},
        {"of no length", Dec(15, 9), Dec(15, 9), ""},
        {"ending before it begins", Dec(15, 10), Dec(15, 9), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Parts(c.from, c.to, Dec(14), 7).toStdString(), c.parts) << c.what;
    }
}

TEST(DaySplit, TakesTheFirstDaysDateWhateverItsTimeOfDay) {
    // A firstDay of 17:30 still counts from midnight on the 14th, so 01:00 to 02:00 falls on day
    // 0. With zero days shown, nothing is handed out.
    EXPECT_EQ(Parts(Dec(14, 1), Dec(14, 2), Dec(14, 17, 30), 1).toStdString(), "0:3600");
    EXPECT_EQ(Parts(Dec(14, 1), Dec(14, 2), Dec(14), 0).toStdString(), "");
}

// A stretch of many years over one day shown costs that day, not the years.
TEST(DaySplit, VisitsOnlyTheDaysShown) {
    // A stretch from the year 100 to 9999 with two days shown must give exactly one call for each
    // of those two days.
    int calls = 0;
    SplitAtMidnights(DateTime::FromParts(100, 1, 1), DateTime::FromParts(9999, 12, 31), Dec(14), 2,
                     [&](int, qint64) { ++calls; });
    EXPECT_EQ(calls, 2);
}
