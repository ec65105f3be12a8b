#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <vector>

#include "core/AwayWatch.h"

// The answers to the question about time away.
enum class AwayAnswer { KeepTheTime, LogOutWhenAway, LogOutWhenAwayAndLogInAgain, LogOutNow };

// The question asked when the user comes back: "You were away from 10:42 to 11:30 (48 minutes)
// while logging Garden." with one button for each answer, each with its access key. Times are
// shown as the clock shows them; a span over midnight shows the dates too.
class AwayQuestion {
    Q_DECLARE_TR_FUNCTIONS(AwayQuestion)

  public:
    // When it is asked: on the return (keep the time, log out then, log out then and in again now),
    // or when the user's first act on return is to log out (log out then, or now).
    enum class Moment { OnReturn, OnLogOut };

    static AwayQuestion For(const AwaySpan& span, const QString& project,
                            const QLocale& locale = QLocale::system(), Moment moment = Moment::OnReturn);
    // "48 minutes", "1 hour", "2 hours 5 minutes".
    static QString DurationText(qint64 minutes);

    QString Text;
    // The buttons' texts, and the answer each gives, in order.
    QStringList Buttons;
    std::vector<AwayAnswer> Answers;
};
