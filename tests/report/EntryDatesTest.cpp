/*
 * Checks how an entry's date text is built for a locale and a column width. It starts with the
 * log-on date and time, then the log-off time, adding the log-off date only when it falls on
 * another day. The text is shortened by dropping that date's year and, failing that, cut with
 * dots. The recording surface measures every character alike, so each expected text can be checked
 * against its width by counting characters.
 */
#include <gtest/gtest.h>

#include "RecordingSurface.h"
#include "report/EntryDates.h"

namespace {

const QLocale British(QLocale::English, QLocale::UnitedKingdom);  // 01/12/2026
const QLocale American(QLocale::English, QLocale::UnitedStates);  // 12/1/26
const QLocale Swedish(QLocale::Swedish, QLocale::Sweden);         // 2026-12-01
const QLocale Plain(QLocale::C);                                  // 2026-12-01

// Builds a time in 2026, the year of every case except the log-off in the new year.
DateTime On(int month, int day, int hour, int minute) {
    return DateTime::FromParts(2026, month, day, hour, minute);
}

struct DatesCase {
    const char* name;
    QLocale locale;
    DateTime on;
    std::optional<DateTime> off;
    qint32 width;  // the recording surface's 10-point characters are 100 twips each
    const char* expected;
};

// 3378 twips: the room the default time column leaves on A4 with margins of one inch.
TEST(EntryDates, PrintTheLogOffTimeWholeAndTheDateOnlyWhenItDiffers) {
    // At 100 twips a character, 3378 holds 33 characters. The British over-midnight text with both
    // years is 37 characters, so it needs 3700; without the second year it is 32 and fits.
    const DatesCase cases[] = {
        {"same day, day first", British, On(12, 1, 8, 0), On(12, 1, 8, 37), 3378,
         "01/12/2026  08:00 to 08:37"},
        {"same day, ISO", Swedish, On(12, 1, 8, 0), On(12, 1, 8, 37), 3378, "2026-12-01  08:00 to 08:37"},
        {"same day, plain C", Plain, On(12, 1, 8, 0), On(12, 1, 8, 37), 3378, "2026-12-01  08:00 to 08:37"},
        {"same day, month first", American, On(12, 1, 8, 0), On(12, 1, 8, 37), 3378,
         "12/1/26  08:00 to 08:37"},
        {"over midnight, both dates fit", American, On(12, 1, 23, 0), On(12, 2, 1, 15), 3378,
         "12/1/26  23:00 to 12/2/26 01:15"},
        {"over midnight, day first, room for both", British, On(12, 1, 23, 0), On(12, 2, 1, 15), 3700,
         "01/12/2026  23:00 to 02/12/2026 01:15"},
        {"over midnight, day first, the year left out", British, On(12, 1, 23, 0), On(12, 2, 1, 15), 3378,
         "01/12/2026  23:00 to 02/12 01:15"},
        {"over midnight, ISO, the year left out", Swedish, On(12, 1, 23, 0), On(12, 2, 1, 15), 3378,
         "2026-12-01  23:00 to 12-02 01:15"},
        {"into the new year", British, On(12, 31, 23, 30), DateTime::FromParts(2027, 1, 1, 0, 10), 3378,
         "31/12/2026  23:30 to 01/01 00:10"},
        {"not logged off", British, On(12, 1, 8, 0), std::nullopt, 3378, "01/12/2026  08:00 to "},
        {"a column too narrow even for one date is cut", British, On(12, 1, 8, 0), On(12, 1, 8, 37), 2000,
         "01/12/2026  08:0...."},
        {"over midnight in a column too narrow for the short form", British, On(12, 1, 23, 0),
         On(12, 2, 1, 15), 3000, "01/12/2026  23:00 to 02/12...."},
    };
    // The narrow cases show the cut: 2000 twips holds 20 characters, the first 16 of the text plus
    // four dots.
    for (const DatesCase& c : cases) {
        RecordingSurface surface;
        EntryDates dates(c.locale);
        const QString text = dates.Text(surface, c.on, c.off, c.width);
        EXPECT_EQ(text.toStdString(), std::string(c.expected)) << c.name;
        // Every result must fit its column as the surface measures it.
        EXPECT_LE(surface.TextWidth(text), c.width) << c.name;
    }
}

TEST(EntryDates, TheSampleIsTheWidestDayOfTheLocale) {
    // The sample is always the 28th of December, 23:58 to 23:59, in each locale's own short
    // format.
    EXPECT_EQ(EntryDates(British).SameDaySample(), QStringLiteral("28/12/2026  23:58 to 23:59"));
    EXPECT_EQ(EntryDates(American).SameDaySample(), QStringLiteral("12/28/26  23:58 to 23:59"));
    EXPECT_EQ(EntryDates(Swedish).SameDaySample(), QStringLiteral("2026-12-28  23:58 to 23:59"));
}

}  // namespace
