/*
 * Tests DateForms. ReadDate parses a date's written parts, Resolve turns them into a year, month
 * and day using the dayFirst preference, and OrderOf tells which orders the digits themselves
 * allow. ReadTime gives seconds since midnight. Each table row pairs a text with its result, and
 * an empty string or -1 marks a refusal.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"

#include <QDate>
#include <QString>

#include "exchange/DateForms.h"

TEST(DateForms, DatesAreReadInEveryOrderTheLoggersWrite) {
    struct Case {
        const char* text;
        bool dayFirst;
        const char* ymd;  // "" when refused
        DateForms::Order order;
    };
    using O = DateForms::Order;
    // "08/01/2024" fits either order, so dayFirst picks 8 January or 1 August. "13/01/2024" fits
    // only day-first, so OrderOf says DayFirst while Resolve refuses it when dayFirst is false.
    // "2024-02-30" parses but is not a real date.
    const Case cases[] = {
        {"2024-01-08", true, "2024-01-08", O::Either},
        {"2024/01/08", false, "2024-01-08", O::Either},
        {"08.01.2024", true, "2024-01-08", O::DayFirst},
        {"8.1.2024.", true, "2024-01-08", O::DayFirst},
        {"08/01/2024", true, "2024-01-08", O::Either},
        {"08/01/2024", false, "2024-08-01", O::Either},
        {"13/01/2024", true, "2024-01-13", O::DayFirst},
        {"01/13/2024", false, "2024-01-13", O::MonthFirst},
        {"13/01/2024", false, "", O::DayFirst},
        {"2024-02-30", true, "", O::Either},
        {"08/01/24", true, "", O::Either},
        {"08-01.2024", true, "", O::Either},
        {"Jan 8, 2024", true, "", O::Either},
        {"", true, "", O::Either},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto written = DateForms::ReadDate(QString::fromUtf8(c.text));
        // Resolve runs only on a parsed date, and a refused one compares as an empty string.
        const auto ymd = written ? DateForms::Resolve(*written, c.dayFirst) : std::nullopt;
        EXPECT_EQ(ymd ? QDate(ymd->Year, ymd->Month, ymd->Day).toString(Qt::ISODate) : QString(),
                  QString::fromUtf8(c.ymd));
        if (written) {
            EXPECT_EQ(DateForms::OrderOf(*written), c.order);
        }
    }
}

TEST(DateForms, TimesAreReadInTwentyFourAndTwelveHours) {
    struct Case {
        const char* text;
        int seconds;  // -1 when refused
    };
    // "12:15 AM" is 15 minutes after midnight and "12:15:00 PM" is 12:15. AM or PM after an hour
    // outside 1–12, 24:00, a one-digit minute and minute 60 are all refused.
    const Case cases[] = {
        {"09:00", 9 * 3600},
        {"9:05:30", 9 * 3600 + 330},
        {"23:59:59", 86399},
        {"12:15 AM", 15 * 60},
        {"12:15:00 PM", 12 * 3600 + 900},
        {"11:30:00 pm", 23 * 3600 + 1800},
        {"1:00 a.m.", 3600},
        {"24:00", -1},
        {"13:00 PM", -1},
        {"0:30 AM", -1},
        {"9:5", -1},
        {"9h00", -1},
        {"09:60", -1},
        {"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DateForms::ReadTime(QString::fromUtf8(c.text)).value_or(-1), c.seconds);
    }
}
