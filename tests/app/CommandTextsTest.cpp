/*
 * Tests two helpers from CommandTexts: ByCloseness, which orders known project names by how near
 * they are to a name given, and ElapsedText with TimeText, which turn times into the text that the
 * status command prints.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"
#include "app/CommandTexts.h"

using namespace CommandTexts;

// The projects an unknown name may have meant come first, whatever their case.
TEST(CommandTexts, ProjectsAreOrderedByClosenessToTheName) {
    const QStringList projects{QStringLiteral("Accounts"), QStringLiteral("Garden"), QStringLiteral("Garage"),
                               QStringLiteral("Shed"), QStringLiteral("Winter garden")};
    struct Case {
        QString named;
        QStringList ordered;
    };
    // For "gar", Garden and Garage begin with the name and keep their given order, and Winter
    // garden holds it. Shed needs at most 4 changes, while Accounts needs at least 5, the
    // difference in length. For "GARDNE", case is ignored and Garden is two letters off.
    const Case cases[] = {
        // begun by the name (alike: as given), then holding it, then by letters to change
        {QStringLiteral("gar"),
         {QStringLiteral("Garden"), QStringLiteral("Garage"), QStringLiteral("Winter garden"),
          QStringLiteral("Shed"), QStringLiteral("Accounts")}},
        {QStringLiteral("GARDNE"),
         {QStringLiteral("Garden"), QStringLiteral("Garage"), QStringLiteral("Shed"),
          QStringLiteral("Accounts"), QStringLiteral("Winter garden")}},
        {QStringLiteral("shde"),
         {QStringLiteral("Shed"), QStringLiteral("Garden"), QStringLiteral("Garage"),
          QStringLiteral("Accounts"), QStringLiteral("Winter garden")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        EXPECT_EQ(ByCloseness(c.named, projects), c.ordered);
    }
}

TEST(CommandTexts, ElapsedTimeIsHoursAndMinutesAndNeverNegative) {
    const DateTime on = DateTime::FromParts(2026, 12, 14, 9, 5, 0);
    struct Case {
        qint64 seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00"}, {30, "0:00"}, {31, "0:01"}, {3723, "1:02"}, {27 * 3600 + 1800, "27:30"}, {-600, "0:00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ElapsedText(on, on + c.seconds), QLatin1String(c.text)) << c.seconds;
    }
    // An ISO date and time with no zone.
    EXPECT_EQ(TimeText(on), QStringLiteral("2026-12-14T09:05:00"));
}
