#include "DateFormat.h"

#include <algorithm>
#include <iterator>
#include <vector>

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

namespace {

// The short date form without the year field and what joins it to its neighbour: "dd/MM/yyyy"
// gives "dd/MM", "yyyy-MM-dd" gives "MM-dd", and a literal after a closing year ("d.MM.yy 'r.'")
// goes with it. A form without a year, or with nothing else, stays as it is.
QString FormWithoutYear(const QString& format) {
    struct Piece {
        qsizetype Start, End;
        bool Field;
        QChar Letter;
    };
    std::vector<Piece> pieces;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype end = i + 1;
        if (c == u'\'') {
            while (end < format.size() && format[end] != u'\'') {
                ++end;
            }
            end = std::min(end + 1, format.size());
            pieces.push_back({i, end, false, c});
        } else if (c == u'd' || c == u'M' || c == u'y') {
            while (end < format.size() && format[end] == c) {
                ++end;
            }
            pieces.push_back({i, end, true, c});
        } else {
            pieces.push_back({i, end, false, c});
        }
        i = end;
    }
    const auto isField = [](const Piece& piece) { return piece.Field; };
    const auto year = std::find_if(pieces.begin(), pieces.end(),
                                   [](const Piece& piece) { return piece.Field && piece.Letter == u'y'; });
    if (year == pieces.end()) {
        return format;
    }
    const auto next = std::find_if(year + 1, pieces.end(), isField);
    qsizetype from = 0;
    qsizetype to = 0;
    if (next != pieces.end()) {
        // The year leads or stands between the others: it goes with what follows it.
        from = year->Start;
        to = next->Start;
    } else {
        const auto before = std::find_if(std::make_reverse_iterator(year), pieces.rend(), isField);
        if (before == pieces.rend()) {
            return format;
        }
        // The year closes the form: it goes with what precedes it, up to the end.
        from = before->End;
        to = format.size();
    }
    return (format.left(from) + format.mid(to)).trimmed();
}

}  // namespace

QString ShortDayMonthText(DateTime value, const QLocale& locale) {
    const QDate date = value.ToQDateTime().date();
    return IsPlainC(locale) ? date.toString(QStringLiteral("MM-dd"))
                            : locale.toString(date, FormWithoutYear(locale.dateFormat(QLocale::ShortFormat)));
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
