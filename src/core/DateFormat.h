#pragma once

#include <QLocale>
#include <QString>

#include "core/DateTime.h"

// The user's date and time forms, taken from the locale (the system's unless one is given).
QString ShortDateText(DateTime value, const QLocale& locale = QLocale::system());
QString ShortTimeText(DateTime value, const QLocale& locale = QLocale::system());
QString LongDateText(DateTime value, const QLocale& locale = QLocale::system());
// The short date without its year ("02/03", "3/2", "03-02"): a day named beside a full date.
QString ShortDayMonthText(DateTime value, const QLocale& locale = QLocale::system());
// Short date, a blank and short time: how log-on and log-off times are shown.
QString ShortDateTimeText(DateTime value, const QLocale& locale = QLocale::system());
// The locale's short time with the seconds shown ("17:45:12", "5:45:12 PM").
QString TimeWithSecondsText(DateTime value, const QLocale& locale = QLocale::system());
// Short date, a blank and the time with seconds: how a stored session's times are shown for editing.
QString DateTimeWithSecondsText(DateTime value, const QLocale& locale = QLocale::system());
