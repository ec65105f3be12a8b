/*
 * Checks ElapsedTimeText, which writes the time between two moments as hours and minutes, and
 * SplitSeconds, which splits seconds into hours, minutes and a sign.
 */
#include <gtest/gtest.h>

#include "core/ElapsedTime.h"

TEST(ElapsedTimeText, RoundsARemainderOfMoreThanThirtySecondsUp) {
    const DateTime start = DateTime::FromParts(2026, 1, 5, 8, 0, 0);
    const struct {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"},       {30, "00:00"},      {31, "00:01"},        {59, "00:01"},    {90, "00:01"},
        {91, "00:02"},      {3599, "01:00"},    {3600, "01:00"},      {3631, "01:01"},  {36000, "10:00"},
        {359999, "100:00"}, {360000, "100:00"}, {3600000, "1000:00"}, {-300, "-00:05"}, {-30, "00:00"},
        {-31, "-00:01"},    {-3631, "-01:01"},
    };
    // A leftover of up to 30 seconds is dropped, and more than 30 rounds up, so 90 gives 00:01 and
    // 91 gives 00:02. Negative spans mirror this, and -30 shows as 00:00 with no sign.
    for (const auto& c : cases) {
        EXPECT_EQ(ElapsedTimeText(start, start + c.seconds).toStdString(), c.text) << c.seconds;
    }
}

TEST(ElapsedTimeText, SplitKeepsHoursAndMinutesForReports) {
    // 99:59:31 has 31 seconds over, which rounds up to a whole 100 hours and 0 minutes.
    const ElapsedSpan span = SplitSeconds(99 * 3600 + 59 * 60 + 31);
    EXPECT_EQ(span.Hours, 100);
    EXPECT_EQ(span.Minutes, 0);
    EXPECT_FALSE(span.Negative);
}
