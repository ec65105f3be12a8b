#include <gtest/gtest.h>

#include "QStringPrinter.h"
#include "exchange/ZoneClock.h"

// The offset kept for a stretch must end at the zone's change, whichever way the file runs.
TEST(ZoneClock, UtcBecomesTheLogsWallClockOnEitherSideOfAChange) {
    struct Case {
        qint64 seconds;
        const char* berlin;
    };
    const Case spring[] = {
        {1711846799, "2024-03-31 01:59:59"},  // 00:59:59 UTC, the last second of winter time
        {1711846800, "2024-03-31 03:00:00"},  // 01:00:00 UTC
        {1711850400, "2024-03-31 04:00:00"},
        {1729990799, "2024-10-27 02:59:59"},  // 00:59:59 UTC, the last second of summer time
        {1729990800, "2024-10-27 02:00:00"},
        {1730000000, "2024-10-27 04:33:20"},
    };
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "backwards" : "forwards");
        ZoneClock clock(QTimeZone("Europe/Berlin"), QTimeZone("Europe/Berlin"));
        for (std::size_t i = 0; i < std::size(spring); ++i) {
            const Case& c = spring[backwards ? std::size(spring) - 1 - i : i];
            EXPECT_EQ(clock.FromUnix(c.seconds).ToIso(), QString::fromUtf8(c.berlin)) << c.seconds;
        }
    }
}

TEST(ZoneClock, AWallTimeOfTheFilesZoneBecomesTheLogsOrStaysWhenTheZonesAreOne) {
    struct Case {
        const char* fileZone;
        const char* logZone;
        const char* wall;
        const char* logged;
    };
    const Case cases[] = {
        {"Europe/Berlin", "Europe/Berlin", "2024-03-31 02:30:00", "2024-03-31 02:30:00"},  // kept as written
        {"America/New_York", "Europe/Berlin", "2024-01-08 09:00:00", "2024-01-08 15:00:00"},
        {"America/New_York", "Europe/Berlin", "2024-03-20 09:00:00",
         "2024-03-20 14:00:00"},  // New York moved
        {"UTC", "Asia/Kolkata", "2024-01-08 23:00:00", "2024-01-09 04:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wall);
        ZoneClock clock(QTimeZone(c.fileZone), QTimeZone(c.logZone));
        EXPECT_EQ(clock.FromFileWall(*DateTime::FromIso(QString::fromUtf8(c.wall))).ToIso(),
                  QString::fromUtf8(c.logged));
    }
}
