#include "DateFormat.h"

namespace {

// The "C" locale (no language set, as on a bare machine) has no short forms of its own: its short
// time carries seconds, which a clock refreshed once a minute must not show. Unambiguous forms
// stand in for it.
bool IsPlainC(const QLocale& locale) {
    return locale.language() == QLocale::C;
}

}  // namespace

QString ShortDateText(DateTime value, const QLocale& locale) {
    const QDate date = value.ToQDateTime().date();
    return IsPlainC(locale) ? date.toString(QStringLiteral("yyyy-MM-dd"))
                            : locale.toString(date, QLocale::ShortFormat);
}

QString ShortTimeText(DateTime value, const QLocale& locale) {
    const QTime time = value.ToQDateTime().time();
    return IsPlainC(locale) ? time.toString(QStringLiteral("HH:mm"))
                            : locale.toString(time, QLocale::ShortFormat);
}

QString LongDateText(DateTime value, const QLocale& locale) {
    const QDate date = value.ToQDateTime().date();
    return IsPlainC(locale) ? QLocale(QLocale::English).toString(date, QStringLiteral("dddd, d MMMM yyyy"))
                            : locale.toString(date, QLocale::LongFormat);
}

QString ShortDateTimeText(DateTime value, const QLocale& locale) {
    return ShortDateText(value, locale) + QLatin1Char(' ') + ShortTimeText(value, locale);
}
