/*
 * Writes numbers in the program's digit patterns. ParsePattern reduces a pattern to counts of
 * shown digits. FormatNumber takes a fast path for whole numbers without decimals and otherwise
 * rounds through RoundedDigits, which works on decimal text, then trims and pads to what the
 * pattern asks for.
 */
#include "NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <string>

qint64 RoundHalfEven(double value) {
    // std::nearbyint follows the current rounding mode, which is round-half-to-even unless it has
    // been changed: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<qint64>(std::nearbyint(value));
}

QString PlainNumberText(qint64 value) {
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

namespace {

struct Pattern {
    int minIntegerDigits = 0;  // digits from the first "0" of the integer part to the point
    int decimals = 0;
    int minDecimals = 0;
    bool percent = false;
};

Pattern ParsePattern(QStringView pattern) {
    Pattern p;
    const qsizetype point = pattern.indexOf(u'.');
    const QStringView integerPart = point < 0 ? pattern : pattern.left(point);
    const qsizetype firstZero = integerPart.indexOf(u'0');
    if (firstZero >= 0) {
        // Every '0' or '#' from the first '0' on counts as a shown integer digit: "#0" needs 1,
        // "0#" and "00" need 2, and "#" needs none.
        for (qsizetype i = firstZero; i < integerPart.size(); ++i) {
            if (integerPart[i] == u'0' || integerPart[i] == u'#') {
                ++p.minIntegerDigits;
            }
        }
    }
    if (point >= 0) {
        for (qsizetype i = point + 1; i < pattern.size(); ++i) {
            // minDecimals ends at the position of the last '0', so "0.0#0" keeps all three places
            // while "0.0##" trims down to one.
            if (pattern[i] == u'0') {
                ++p.decimals;
                p.minDecimals = p.decimals;
            } else if (pattern[i] == u'#') {
                ++p.decimals;
            }
        }
    }
    p.percent = pattern.contains(u'%');
    return p;
}

// Rounds |value| to `decimals` places, an exact decimal half to even, working on the shortest
// decimal text of the double so that 0.125 rounds as the user reads it.
std::string RoundedDigits(double magnitude, int decimals) {
    char buffer[64];
    // Six extra places are printed so that the digits after those kept decide the rounding. Values
    // below 1 start with a "0" that FormatNumber strips.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals + 6, magnitude);
    std::string text(buffer);
    const std::size_t point = text.find('.');
    std::string integer = text.substr(0, point);
    std::string fraction = text.substr(point + 1);
    std::string kept = integer + fraction.substr(0, static_cast<std::size_t>(decimals));
    const std::string rest = fraction.substr(static_cast<std::size_t>(decimals));
    bool up = false;
    if (rest[0] > '5') {
        up = true;
    } else if (rest[0] == '5') {
        const bool exactHalf = rest.find_first_not_of('0', 1) == std::string::npos;
        // Only an exact half looks at parity: 0.125 to two places keeps "012" because 2 is even,
        // while 0.1251 rounds up to "013".
        up = !exactHalf || ((kept.back() - '0') % 2 == 1);
    }
    if (up) {
        // The carry runs left through nines and may add a digit: 9.96 to one place gives "99",
        // then "100", read as 10.0.
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') {
            kept[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            kept.insert(kept.begin(), '1');
        } else {
            ++kept[static_cast<std::size_t>(i)];
        }
    }
    return kept;  // all digits, the last `decimals` of them after the point
}

}  // namespace

QString FormatNumber(double value, QStringView pattern) {
    const Pattern p = ParsePattern(pattern);
    // A whole number shown without decimals (counts, hours and minutes) has nothing to round; long
    // reports format many of them.
    if (p.decimals == 0 && !p.percent && std::fabs(value) < 9007199254740992.0 &&
        value == std::trunc(value)) {
        const auto whole = static_cast<qint64>(std::fabs(value));
        QString text = whole == 0 ? QString() : QString::number(whole);
        if (text.size() < p.minIntegerDigits) {
            text.prepend(QString(p.minIntegerDigits - text.size(), u'0'));
        }
        if (value < 0 && whole != 0) {
            text.prepend(u'-');
        }
        return text;
    }
    if (p.percent) {
        // A percentage is scaled before rounding, so 0.4567 with "#0%" rounds 45.67 to 46.
        value *= 100.0;
    }
    const bool negative = value < 0;
    std::string digits = RoundedDigits(std::fabs(value), p.decimals);
    std::string integer = digits.substr(0, digits.size() - static_cast<std::size_t>(p.decimals));
    std::string fraction = digits.substr(digits.size() - static_cast<std::size_t>(p.decimals));

    const std::size_t firstNonZero = integer.find_first_not_of('0');
    integer = firstNonZero == std::string::npos ? std::string() : integer.substr(firstNonZero);
    while (static_cast<int>(integer.size()) < p.minIntegerDigits) {
        integer.insert(integer.begin(), '0');
    }
    while (static_cast<int>(fraction.size()) > p.minDecimals && fraction.back() == '0') {
        fraction.pop_back();
    }

    QString text = QString::fromStdString(integer);
    if (!fraction.empty() || p.minDecimals > 0) {
        text += QLatin1Char('.') + QString::fromStdString(fraction);
    }
    // A negative value that rounds to zero, such as -0.004 with "#0.00", loses its sign and shows
    // "0.00".
    const bool isZero = integer.find_first_not_of('0') == std::string::npos &&
                        fraction.find_first_not_of('0') == std::string::npos;
    if (negative && !isZero) {
        text.prepend(QLatin1Char('-'));
    }
    if (p.percent) {
        text += QLatin1Char('%');
    }
    return text;
}
