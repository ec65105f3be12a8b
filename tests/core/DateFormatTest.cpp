#include <gtest/gtest.h>

#include "DateFormat.h"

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
