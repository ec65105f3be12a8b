/*
 * Parses dates and times written by other loggers, in steps. ReadDate splits a date into its three
 * numbers and notes where the year stands. OrderOf says which day-and-month orders those numbers
 * allow. Resolve turns them into a valid year, month and day for the order chosen. ReadTime works
 * on its own. SystemDayFirst gives a default order taken from the system's short date form.
 */
#include "DateForms.h"

#include <QDate>
#include <QLocale>

namespace DateForms {

namespace {

// Digits from `pos` on, at least one and at most `most`; nothing when there are none or more.
std::optional<int> Number(QStringView text, qsizetype& pos, int most, int* digits = nullptr) {
    int value = 0;
    int count = 0;
    // Only ASCII digits are counted. isDigit alone would also accept digits from other scripts,
    // and for those, unicode() minus '0' is not the digit's value.
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 0x80) {
        // Too many digits makes the whole read fail rather than stopping early, so "12345" is not
        // read as 1234 followed by 5.
        if (++count > most) {
            return std::nullopt;
        }
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
    }
    if (count == 0) {
        return std::nullopt;
    }
    if (digits) {
        *digits = count;
    }
    return value;
}

}  // namespace

std::optional<WrittenDate> ReadDate(QStringView text) {
    text = text.trimmed();
    qsizetype pos = 0;
    int firstDigits = 0;
    // The digit count of the first number is kept, because the year's position is decided from the
    // digit counts below.
    const auto a = Number(text, pos, 4, &firstDigits);
    if (!a || pos >= text.size()) {
        return std::nullopt;
    }
    const QChar separator = text[pos];
    if (separator != u'-' && separator != u'/' && separator != u'.') {
        return std::nullopt;
    }
    ++pos;
    const auto b = Number(text, pos, 2);
    // The second separator must match the first, so "1-2/2024" is refused.
    if (!b || pos >= text.size() || text[pos] != separator) {
        return std::nullopt;
    }
    ++pos;
    int lastDigits = 0;
    const auto c = Number(text, pos, 4, &lastDigits);
    if (!c) {
        return std::nullopt;
    }
    // Any other text after the last number refuses the date, including a time that follows it.
    if (pos < text.size() && !(separator == u'.' && pos + 1 == text.size() && text[pos] == u'.')) {
        return std::nullopt;  // only "8.1.2024." may end in a mark
    }
    // Year first needs exactly four digits first and at most two last; year last needs at most two
    // first and exactly four last. A two-digit year matches neither rule, so "8.1.24" gives
    // nothing.
    if (firstDigits == 4 && lastDigits <= 2) {
        return WrittenDate{*b, *c, *a, true, false};
    }
    if (firstDigits <= 2 && lastDigits == 4) {
        return WrittenDate{*a, *b, *c, false, separator == u'.'};
    }
    return std::nullopt;
}

Order OrderOf(const WrittenDate& date) {
    if (date.YearFirst) {
        return Order::Either;
    }
    // "13/5/YYYY" gives DayFirst because First is 13; "5/13/YYYY" gives MonthFirst. "5/6/YYYY"
    // gives Either unless it is written with dots, which always gives DayFirst. When both numbers
    // are over 12, the result is DayFirst, and Resolve then finds no valid day.
    if (date.First > 12 || date.Dotted) {
        return Order::DayFirst;
    }
    if (date.Second > 12) {
        return Order::MonthFirst;
    }
    return Order::Either;
}

std::optional<Ymd> Resolve(const WrittenDate& date, bool dayFirst) {
    int month = date.First;
    int day = date.Second;
    // A year-first date ignores dayFirst and is always read as month then day. A year-last date is
    // read month first unless dayFirst swaps the two.
    if (!date.YearFirst && dayFirst) {
        std::swap(month, day);
    }
    // QDate::isValid rejects month 13, day 0, day 31 in a 30-day month, and February 29 outside
    // leap years.
    if (!QDate::isValid(date.Year, month, day)) {
        return std::nullopt;
    }
    return Ymd{date.Year, month, day};
}

std::optional<int> ReadTime(QStringView text) {
    text = text.trimmed();
    qsizetype pos = 0;
    const auto hour = Number(text, pos, 2);
    // The hour may have one or two digits. The minute, and the seconds if present, must have
    // exactly two, so "9:5" fails.
    if (!hour || pos >= text.size() || text[pos] != u':') {
        return std::nullopt;
    }
    ++pos;
    int digits = 0;
    const auto minute = Number(text, pos, 2, &digits);
    if (!minute || digits != 2 || *minute > 59) {
        return std::nullopt;
    }
    int second = 0;
    if (pos < text.size() && text[pos] == u':') {
        ++pos;
        const auto s = Number(text, pos, 2, &digits);
        if (!s || digits != 2 || *s > 59) {
            return std::nullopt;
        }
        second = *s;
    }
    const QStringView rest = text.mid(pos).trimmed();
    int h = *hour;
    // Without a suffix, the hour is on a 24-hour clock and must be 0 to 23. With AM or PM it must
    // be 1 to 12, and any other suffix fails.
    if (rest.isEmpty()) {
        if (h > 23) {
            return std::nullopt;
        }
    } else {
        const bool am =
            rest.compare(u"AM", Qt::CaseInsensitive) == 0 || rest.compare(u"a.m.", Qt::CaseInsensitive) == 0;
        const bool pm =
            rest.compare(u"PM", Qt::CaseInsensitive) == 0 || rest.compare(u"p.m.", Qt::CaseInsensitive) == 0;
        if ((!am && !pm) || h < 1 || h > 12) {
            return std::nullopt;
        }
        // The modulo makes 12 AM midnight and 12 PM noon: "12:30 AM" gives 1800, "12:30 PM" gives
        // 45000, and "9:05 PM" gives 21*3600+300 = 75900.
        h = h % 12 + (pm ? 12 : 0);
    }
    return h * 3600 + *minute * 60 + second;
}

// Compares the positions of the first 'd' and the first 'M' in the locale's short format:
// "dd.MM.yy" gives true and "M/d/yy" gives false. If either letter is missing, the result is
// false.
bool SystemDayFirst() {
    const QString form = QLocale::system().dateFormat(QLocale::ShortFormat);
    const qsizetype day = form.indexOf(u'd');
    const qsizetype month = form.indexOf(u'M');
    return day >= 0 && month >= 0 && day < month;
}

}  // namespace DateForms
