/*
 * Wraps a name in first-strong isolate marks only when a right-to-left character is found in it.
 */
#include "core/DirectionalText.h"

namespace {

bool HoldsRightToLeft(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair is read as one code point, so that right-to-left letters outside the
        // basic plane are found. The scan stops at the first right-to-left or embedding class.
        const char32_t c = text[i].isHighSurrogate() && i + 1 < text.size()
                               ? QChar::surrogateToUcs4(text[i], text[i + 1])
                               : text[i].unicode();
        switch (QChar::direction(c)) {
            case QChar::DirR:
            case QChar::DirAL:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirRLI:
                return true;
            default:
                break;
        }
    }
    return false;
}

}  // namespace

QString IsolatedName(const QString& name) {
    if (!HoldsRightToLeft(name)) {
        return name;
    }
    return QChar(0x2068) + name + QChar(0x2069);
}
