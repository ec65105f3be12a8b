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

// Stored times are shown with their seconds, in the locale's own order and separators, with the
// full year where the locale's short date has one and two digits where it has two.
TEST(DateFormat, TimesWithSecondsFollowTheLocale) {
    const DateTime t = DateTime::FromParts(1999, 3, 2, 17, 5, 9);
    struct Case {
        QLocale locale;
        const char* text;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "02/03/1999 17:05:09"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/2/99 5:05:09 PM"},
        {QLocale(QLocale::German, QLocale::Germany), "02.03.99 17:05:09"},
        {QLocale(QLocale::C), "1999-03-02 17:05:09"},
    };
    for (const Case& c : cases) {
        // Locale data may put a narrow no-break space before "PM"; it reads as a blank.
        QString text = DateTimeWithSecondsText(t, c.locale);
        text.replace(QChar(0x202F), QLatin1Char(' '));
        EXPECT_EQ(text.toStdString(), std::string(c.text)) << c.locale.name().toStdString();
    }
}

// The short date without its year keeps the locale's order and separators, whether the year comes
// last, first, or with a literal of its own.
TEST(DateFormat, TheDayAndMonthLeaveOutTheYearAndItsSeparator) {
    const DateTime t = DateTime::FromParts(2026, 3, 2, 17, 45, 12);
    struct Case {
        QLocale locale;
        const char* text;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "02/03"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "3/2"},
        {QLocale(QLocale::German, QLocale::Germany), "02.03"},
        {QLocale(QLocale::Swedish, QLocale::Sweden), "03-02"},
        {QLocale(QLocale::C), "03-02"},
        {QLocale(QLocale::Hungarian, QLocale::Hungary), "03. 02."},
        {QLocale(QLocale::Bulgarian, QLocale::Bulgaria), "2.03"},
        {QLocale(QLocale::Korean, QLocale::SouthKorea), "3. 2."},
        {QLocale(QLocale::Chinese, QLocale::China), "3/2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortDayMonthText(t, c.locale).toStdString(), std::string(c.text))
            << c.locale.name().toStdString() << " "
            << c.locale.dateFormat(QLocale::ShortFormat).toStdString();
    }
}
