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

namespace {

// The locale's short time form with seconds after the minutes, where it lacks them.
QString TimeFormatWithSeconds(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1Char('s'))) {
        return format;
    }
    const qsizetype minutes = format.lastIndexOf(QLatin1String("mm"));
    if (minutes < 0) {
        return locale.timeFormat(QLocale::LongFormat);
    }
    // The separator before the minutes separates the seconds too.
    const QChar separator = minutes > 0 ? format[minutes - 1] : QLatin1Char(':');
    format.insert(minutes + 2, QString(separator) + QStringLiteral("ss"));
    return format;
}

}  // namespace

QString TimeWithSecondsText(DateTime value, const QLocale& locale) {
    const QTime time = value.ToQDateTime().time();
    return IsPlainC(locale) ? time.toString(QStringLiteral("HH:mm:ss"))
                            : locale.toString(time, TimeFormatWithSeconds(locale));
}

QString DateTimeWithSecondsText(DateTime value, const QLocale& locale) {
    return ShortDateText(value, locale) + QLatin1Char(' ') + TimeWithSecondsText(value, locale);
}
