#pragma once

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include "core/AwayWatch.h"

// The answers to the question about time away, in the order of its buttons.
enum class AwayAnswer { KeepTheTime = 0, LogOutWhenAway = 1, LogOutWhenAwayAndLogInAgain = 2 };

// The question asked when the user comes back: "You were away from 10:42 to 11:30 (48 minutes)
// while logging Garden." with one button for each answer, each with its access key. Times are
// shown as the clock shows them; a span over midnight shows the dates too.
class AwayQuestion {
    Q_DECLARE_TR_FUNCTIONS(AwayQuestion)

  public:
    static AwayQuestion For(const AwaySpan& span, const QString& project,
                            const QLocale& locale = QLocale::system());
    // "48 minutes", "1 hour", "2 hours 5 minutes".
    static QString DurationText(qint64 minutes);

    QString Text;
    QStringList Buttons;
};
