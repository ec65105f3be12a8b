#include "report/PageSetupValues.h"

#include <cmath>

#include "core/NumberFormat.h"

namespace PageSetupValues {

double LeadingNumber(const QString& text) {
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) {
        ++end;
    }
    bool point = false;
    bool digits = false;
    for (; end < text.size(); ++end) {
        const QChar c = text[end];
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) {
        return 0.0;
    }
    bool ok = false;
    const double value = text.left(end).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

QString LengthText(qint32 twips, int twipsPerUnit) {
    return FormatNumber(static_cast<float>(twips) / static_cast<float>(twipsPerUnit), u"#0.00");
}

std::optional<qint16> LengthFromText(const QString& text, int twipsPerUnit) {
    const double twips = LeadingNumber(text) * twipsPerUnit;
    if (!(twips > -0.5 && twips < LongestLength + 0.5)) {
        return std::nullopt;
    }
    const qint64 rounded = RoundHalfEven(twips);
    if (rounded < 0 || rounded > LongestLength) {
        return std::nullopt;
    }
    return static_cast<qint16>(rounded);
}

std::optional<qint16> LinesFromText(const QString& text) {
    const double lines = LeadingNumber(text);
    if (!(lines > -32768.5 && lines < 32767.5)) {
        return std::nullopt;
    }
    const qint64 rounded = RoundHalfEven(lines);
    if (rounded < -32768 || rounded > 32767) {
        return std::nullopt;
    }
    return static_cast<qint16>(rounded);
}

bool AllowedCharacter(QChar c) {
    const char16_t code = c.unicode();
    return (code >= u'0' && code <= u'9') || code == 8 || code == u'#' || code == u'$' || code == u'%' ||
           code == u'\'' || code == u'-' || code == u'.' || code == u'n';
}

}  // namespace PageSetupValues
