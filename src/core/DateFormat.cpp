#include "DateFormat.h"

QString ShortDateText(DateTime value, const QLocale& locale) {
    return locale.toString(value.ToQDateTime().date(), QLocale::ShortFormat);
}

QString ShortTimeText(DateTime value, const QLocale& locale) {
    return locale.toString(value.ToQDateTime().time(), QLocale::ShortFormat);
}

QString LongDateText(DateTime value, const QLocale& locale) {
    return locale.toString(value.ToQDateTime().date(), QLocale::LongFormat);
}

QString ShortDateTimeText(DateTime value, const QLocale& locale) {
    return ShortDateText(value, locale) + QLatin1Char(' ') + ShortTimeText(value, locale);
}
