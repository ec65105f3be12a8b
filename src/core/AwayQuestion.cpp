/*
 * Builds the away question for a span. ShownMinutes counts the minutes between the times as they
 * are displayed, DurationText spells that count out, and For picks times alone or dates with
 * times, together with the button set for the moment.
 */
#include "core/AwayQuestion.h"

#include "core/DateFormat.h"

namespace {

// The whole minutes between the two times as they are shown, so that the figure agrees with them.
qint64 ShownMinutes(const AwaySpan& span) {
    // Subtracting Second() drops the seconds of each minute. So 10:42:50 to 11:30:10 counts 48
    // minutes, matching the shown 10:42 and 11:30, where the raw gap is 47 minutes 20 seconds.
    const auto minuteOf = [](DateTime value) { return (value.Seconds() - value.Second()) / 60; };
    return minuteOf(span.Until) - minuteOf(span.From);
}

}  // namespace

QString AwayQuestion::DurationText(qint64 minutes) {
    // For example, 125 gives 2 hours and 5 minutes, so "2 hours 5 minutes"; 60 gives "1 hour"; 0
    // gives "0 minutes".
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    const QString minutesText = rest == 1 ? tr("1 minute") : tr("%1 minutes").arg(rest);
    if (hours == 0) {
        return minutesText;
    }
    const QString hoursText = hours == 1 ? tr("1 hour") : tr("%1 hours").arg(hours);
    return rest == 0 ? hoursText : tr("%1 %2", "hours and minutes").arg(hoursText, minutesText);
}

AwayQuestion AwayQuestion::For(const AwaySpan& span, const QString& project, const QLocale& locale,
                               Moment moment) {
    // The days are compared by serial day, so a span crossing midnight shows dates with its times.
    const bool oneDay = span.From.SerialDay() == span.Until.SerialDay();
    const auto shown = [&](DateTime value) {
        return oneDay ? ShortTimeText(value, locale) : ShortDateTimeText(value, locale);
    };
    const QString from = shown(span.From);
    AwayQuestion question;
    question.Text = tr("You were away from %1 to %2 (%3) while logging %4.")
                        .arg(from, shown(span.Until), DurationText(ShownMinutes(span)), project);
    // Buttons and Answers are kept index for index: the button at index i gives the answer at
    // index i.
    if (moment == Moment::OnLogOut) {
        question.Buttons = {tr("Log &out at %1").arg(from), tr("Log out &now")};
        question.Answers = {AwayAnswer::LogOutWhenAway, AwayAnswer::LogOutNow};
        return question;
    }
    question.Buttons = {tr("&Keep the time"), tr("Log &out at %1").arg(from),
                        tr("Log out at %1 and log &in again now").arg(from)};
    question.Answers = {AwayAnswer::KeepTheTime, AwayAnswer::LogOutWhenAway,
                        AwayAnswer::LogOutWhenAwayAndLogInAgain};
    return question;
}
