/*
 * Converts between the one seconds count DateTime holds and civil dates, times and ISO text.
 * FromIso and FromQDateTime go through FromParts and DaysFromCivil, while the getters, ToIso and
 * ToQDateTime go back through SerialDay and CivilFromDays. Both day algorithms count from
 * 1970-01-01, so EpochOffsetDays is subtracted on the way in and added on the way out. A time of
 * day is always the remainder left after SerialDay's whole days.
 */
#include "DateTime.h"

namespace {

// Days from 1970-01-01 to a civil date, proleptic Gregorian (H. Hinnant's algorithm).
qint64 DaysFromCivil(qint64 y, unsigned m, unsigned d) {
    // The year is counted from March, so that the leap day falls at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year: 1 March gives 0, and 1 January (m = 1, so 10 months on) gives
    // (1530 + 2) / 5 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<qint64>(doe) - 719468;
}

struct Civil {
    qint64 year;
    unsigned month;
    unsigned day;
};

// The inverse of DaysFromCivil: it splits the day count into era, year of era and day of year,
// then maps the March-based month back to 1 to 12.
Civil CivilFromDays(qint64 z) {
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 y = static_cast<qint64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// 1899-12-30 counted from 1970-01-01.
constexpr qint64 EpochOffsetDays = -25569;

// Integer division rounded toward minus infinity: FloorDiv(-1, 86400) is -1, where plain division
// gives 0.
qint64 FloorDiv(qint64 a, qint64 b) {
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) {
        --q;
    }
    return q;
}

// Reads `count` decimal digits starting at `from`, and the caller checks the length first. It only
// ever clears `ok`, so one flag collects every failure of a parse.
int ParseDigits(QStringView text, qsizetype from, qsizetype count, bool& ok) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9') {
            ok = false;
            return 0;
        }
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    const qint64 days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - EpochOffsetDays;
    // Hours, minutes and seconds are added as plain seconds, so values past their range roll into
    // the next day. 1970-01-01 gives 0 - (-25569) = 25569 days.
    return DateTime(days * SecondsPerDay + hour * 3600LL + minute * 60LL + second);
}

std::optional<DateTime> DateTime::FromIso(QStringView text) {
    // "YYYY-MM-DD HH:MM:SS", or the date alone.
    if (text.size() != 19 && text.size() != 10) {
        return std::nullopt;
    }
    bool ok = true;
    const int y = ParseDigits(text, 0, 4, ok);
    const int mo = ParseDigits(text, 5, 2, ok);
    const int d = ParseDigits(text, 8, 2, ok);
    int h = 0, mi = 0, s = 0;
    if (text[4] != u'-' || text[7] != u'-') {
        ok = false;
    }
    if (text.size() == 19) {
        h = ParseDigits(text, 11, 2, ok);
        mi = ParseDigits(text, 14, 2, ok);
        s = ParseDigits(text, 17, 2, ok);
        if ((text[10] != u' ' && text[10] != u'T') || text[13] != u':' || text[16] != u':') {
            ok = false;
        }
    }
    if (!ok || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) {
        return std::nullopt;
    }
    return FromParts(y, mo, d, h, mi, s);
}

DateTime DateTime::FromQDateTime(const QDateTime& value) {
    const QDate date = value.date();
    const QTime time = value.time();
    return FromParts(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

qint64 DateTime::SerialDay() const {
    // Rounds down so that a time before 30 December 1899 belongs to the day it falls on: one
    // second before it is day -1, at 23:59:59.
    return FloorDiv(seconds_, SecondsPerDay);
}

int DateTime::Year() const {
    return static_cast<int>(CivilFromDays(SerialDay() + EpochOffsetDays).year);
}
int DateTime::Month() const {
    return static_cast<int>(CivilFromDays(SerialDay() + EpochOffsetDays).month);
}
int DateTime::Day() const {
    return static_cast<int>(CivilFromDays(SerialDay() + EpochOffsetDays).day);
}

int DateTime::Hour() const {
    return static_cast<int>((seconds_ - SerialDay() * SecondsPerDay) / 3600);
}
int DateTime::Minute() const {
    return static_cast<int>((seconds_ - SerialDay() * SecondsPerDay) / 60 % 60);
}
int DateTime::Second() const {
    return static_cast<int>((seconds_ - SerialDay() * SecondsPerDay) % 60);
}

QString DateTime::ToIso() const {
    // Written digit by digit: this runs for every date key a recordset moves over.
    const Civil c = CivilFromDays(SerialDay() + EpochOffsetDays);
    const qint64 secondOfDay = seconds_ - SerialDay() * SecondsPerDay;
    char16_t text[19];
    const auto put = [&text](int at, qint64 value, int digits) {
        for (int i = digits - 1; i >= 0; --i) {
            text[at + i] = static_cast<char16_t>(u'0' + value % 10);
            value /= 10;
        }
    };
    put(0, c.year < 0 ? 0 : c.year, 4);
    text[4] = u'-';
    put(5, c.month, 2);
    text[7] = u'-';
    put(8, c.day, 2);
    text[10] = u' ';
    put(11, secondOfDay / 3600, 2);
    text[13] = u':';
    put(14, secondOfDay / 60 % 60, 2);
    text[16] = u':';
    put(17, secondOfDay % 60, 2);
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

QDateTime DateTime::ToQDateTime() const {
    const Civil c = CivilFromDays(SerialDay() + EpochOffsetDays);
    return QDateTime(QDate(static_cast<int>(c.year), static_cast<int>(c.month), static_cast<int>(c.day)),
                     QTime(Hour(), Minute(), Second()));
}
