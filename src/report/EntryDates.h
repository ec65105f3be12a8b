#pragma once

#include <QHash>
#include <QLocale>
#include <QString>
#include <optional>

#include "core/DateTime.h"
#include "report/ReportSessions.h"

class Surface;

// The date and time text of a report entry, made to fit the room the time column leaves: the
// log-on date and time, " to " and the log-off time. The log-off date stands before its time only
// when the session ends on another day, without its year where the full date does not fit. A text
// that still does not fit is cut and ends in "....".
class EntryDates {
  public:
    explicit EntryDates(QLocale locale = QLocale::system());

    // The text for a session, as wide as `width` at most in the surface's current font.
    QString Text(Surface& surface, DateTime on, std::optional<DateTime> off, qint32 width);
    // The widest text of a session within one day: the room a time column must leave.
    QString SameDaySample();

  private:
    QString DayAndMonth(DateTime value);

    QLocale locale_;
    ReportDates dates_;
    QHash<qint64, QString> daysAndMonths_;
};
