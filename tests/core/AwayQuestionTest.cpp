/*
 * Checks the question AwayQuestion builds about time away while logging a project: its sentence,
 * its button captions with an access key each, and the answers behind them. Times follow the
 * locale's short format and dates appear when the span crosses midnight. Each test builds a span
 * with Between and passes it to AwayQuestion::For with a locale; DurationText is checked on its
 * own.
 */
#include <gtest/gtest.h>

#include "core/AwayQuestion.h"

namespace {

AwaySpan Between(DateTime from, DateTime until) {
    return AwaySpan{from, until};
}

}  // namespace

TEST(AwayQuestion, NamesTheTimesTheMinutesAndTheProjectWithAnAccessKeyOnEachButton) {
    const AwaySpan span =
        Between(DateTime::FromParts(2026, 3, 2, 10, 42, 50), DateTime::FromParts(2026, 3, 2, 11, 30, 10));
    // Each locale and the start and end times it should show; only en_US adds AM, the others give
    // the same 24-hour text.
    const struct {
        const char* locale;
        const char* from;
        const char* until;
    } locales[] = {{"en_GB", "10:42", "11:30"},
                   {"en_US", "10:42 AM", "11:30 AM"},
                   {"C", "10:42", "11:30"},
                   {"de_DE", "10:42", "11:30"}};
    for (const auto& l : locales) {
        const QLocale locale(QString::fromLatin1(l.locale));
        const QString from = QString::fromUtf8(l.from);
        const QString until = QString::fromUtf8(l.until);
        // Called without a moment, the question offers the three answers the second test lists
        // under onReturn.
        const AwayQuestion question = AwayQuestion::For(span, QStringLiteral("Garden"), locale);
        // The figure is the whole minutes between the times shown, 47 minutes 20 seconds apart.
        EXPECT_EQ(
            question.Text,
            QStringLiteral("You were away from %1 to %2 (48 minutes) while logging Garden.").arg(from, until))
            << l.locale;
        // The & marks each button's access key: K, o and i, so no two buttons share one.
        EXPECT_EQ(question.Buttons,
                  (QStringList{QStringLiteral("&Keep the time"), QStringLiteral("Log &out at ") + from,
                               QStringLiteral("Log out at %1 and log &in again now").arg(from)}))
            << l.locale;
    }
}

// Logging out is the user's first act on return: the question is only when the session ended.
TEST(AwayQuestion, OnLogOutAsksWhenTheSessionEnded) {
    const QLocale british(QStringLiteral("en_GB"));
    const AwayQuestion question = AwayQuestion::For(
        Between(DateTime::FromParts(2026, 3, 2, 12, 0, 20), DateTime::FromParts(2026, 3, 2, 13, 5, 0)),
        QStringLiteral("Garden"), british, AwayQuestion::Moment::OnLogOut);
    // Seconds are dropped from the shown times, so 12:00:20 to 13:05:00 reads 12:00 to 13:05,
    // which is 65 minutes and so 1 hour 5 minutes.
    EXPECT_EQ(question.Text,
              QStringLiteral("You were away from 12:00 to 13:05 (1 hour 5 minutes) while logging Garden."));
    EXPECT_EQ(question.Buttons,
              (QStringList{QStringLiteral("Log &out at 12:00"), QStringLiteral("Log out &now")}));
    // Here two answers match the two buttons, in the same order, with no answer to keep the time.
    EXPECT_EQ(question.Answers, (std::vector{AwayAnswer::LogOutWhenAway, AwayAnswer::LogOutNow}));
    const AwayQuestion onReturn = AwayQuestion::For(
        Between(DateTime::FromParts(2026, 3, 2, 12, 0, 20), DateTime::FromParts(2026, 3, 2, 13, 5, 0)),
        QStringLiteral("Garden"), british);
    EXPECT_EQ(onReturn.Answers, (std::vector{AwayAnswer::KeepTheTime, AwayAnswer::LogOutWhenAway,
                                             AwayAnswer::LogOutWhenAwayAndLogInAgain}));
}

TEST(AwayQuestion, ATimeAwayOverMidnightShowsTheDates) {
    const QLocale british(QStringLiteral("en_GB"));
    const AwayQuestion question = AwayQuestion::For(
        Between(DateTime::FromParts(2026, 3, 2, 17, 5, 0), DateTime::FromParts(2026, 3, 3, 8, 30, 0)),
        QStringLiteral("Shed"), british);
    // The span runs from one date into the next, so both times carry their en_GB dates; 17:05 to
    // 08:30 the next morning is 15 hours 25 minutes.
    EXPECT_EQ(
        question.Text,
        QStringLiteral("You were away from 02/03/2026 17:05 to 03/03/2026 08:30 (15 hours 25 minutes) while "
                       "logging Shed."));
    EXPECT_EQ(question.Buttons.at(1), QStringLiteral("Log &out at 02/03/2026 17:05"));
}

TEST(AwayQuestion, DurationsInHoursAndMinutes) {
    const struct {
        qint64 minutes;
        const char* text;
    } cases[] = {{0, "0 minutes"},        {1, "1 minute"},
                 {15, "15 minutes"},      {60, "1 hour"},
                 {61, "1 hour 1 minute"}, {125, "2 hours 5 minutes"},
                 {24 * 60, "24 hours"},   {26 * 60 + 1, "26 hours 1 minute"}};
    for (const auto& c : cases) {
        EXPECT_EQ(AwayQuestion::DurationText(c.minutes).toStdString(), c.text) << c.minutes;
    }
}
