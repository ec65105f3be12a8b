#include <gtest/gtest.h>

#include "core/DateFormat.h"

TEST(DateFormat, FollowsTheUsersLocale) {
    const DateTime t = DateTime::FromParts(2026, 3, 2, 17, 45, 12);
    const QLocale uk(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(ShortDateText(t, uk), QStringLiteral("02/03/2026"));
    EXPECT_EQ(ShortTimeText(t, uk), QStringLiteral("17:45"));
    EXPECT_EQ(LongDateText(t, uk), QStringLiteral("Monday, 2 March 2026"));
    EXPECT_EQ(ShortDateTimeText(t, uk), QStringLiteral("02/03/2026 17:45"));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(ShortDateText(t, us), QStringLiteral("3/2/26"));
}

TEST(DateFormat, ThePlainCLocaleGetsUnambiguousFormsWithoutSeconds) {
    const DateTime t = DateTime::FromParts(2026, 3, 2, 7, 5, 59);
    const QLocale c(QLocale::C);
    EXPECT_EQ(ShortDateText(t, c), QStringLiteral("2026-03-02"));
    EXPECT_EQ(ShortTimeText(t, c), QStringLiteral("07:05"));
    EXPECT_EQ(LongDateText(t, c), QStringLiteral("Monday, 2 March 2026"));
}
