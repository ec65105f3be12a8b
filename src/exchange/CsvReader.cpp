/*
 * Splits text into records of fields, one record per call. Next moves pos_ through the text, reads
 * a quoted or a plain field, then either steps over a separator to read the next field or steps
 * over the line end and returns. line_ counts every LF it passes, including those inside quotes,
 * so recordLine_ and the error messages give real line numbers. GuessSeparator does not use the
 * reader; it scans only the first line.
 */
#include "CsvReader.h"

#include "exchange/ImportRecord.h"
#include "exchange/ReadFailure.h"

CsvReader::CsvReader(QStringView text, QChar separator) : text_(text), separator_(separator) {}

bool CsvReader::Next(QStringList& fields) {
    fields.clear();
    if (pos_ >= text_.size()) {
        return false;
    }
    // Taken before the record is read, so a record whose quoted field spans several lines still
    // reports the line it began on.
    recordLine_ = line_;
    QString field;
    const qsizetype end = text_.size();
    while (true) {
        // One field, at pos_.
        field.clear();
        // A field is quoted only when its very first character is a quote. A quote anywhere later
        // in the field is refused further down.
        if (pos_ < end && text_[pos_] == u'"') {
            // Kept so that the unclosed-quote error names the line where the field opened, not the
            // end of the text where the missing quote is found.
            const int opened = line_;
            ++pos_;
            while (true) {
                if (pos_ >= end) {
                    throw ReadFailure{
                        opened,
                        ImportText::tr("A quoted field opened on line %1 is never closed.").arg(opened)};
                }
                const QChar c = text_[pos_];
                if (c == u'"') {
                    // Inside quotes, a doubled quote is one literal quote: "a""b" reads as a"b.
                    if (pos_ + 1 < end && text_[pos_ + 1] == u'"') {
                        field += u'"';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    break;
                }
                // A line break inside quotes stays in the field but is still counted, so later
                // line numbers stay correct.
                if (c == u'\n') {
                    ++line_;
                }
                field += c;
                ++pos_;
            }
            // After the closing quote only a separator, a line end or the end of the text may
            // follow. A lone CR is allowed here and ends the line below.
            if (pos_ < end && text_[pos_] != separator_ && text_[pos_] != u'\r' && text_[pos_] != u'\n') {
                throw ReadFailure{
                    line_, ImportText::tr("Line %1 has text after the closing quote of a field.").arg(line_)};
            }
        } else {
            const qsizetype start = pos_;
            while (pos_ < end) {
                const QChar c = text_[pos_];
                // A plain field ends at the separator, at an LF, or at a CR that begins a CRLF. A
                // lone CR stays in the field's text.
                if (c == separator_ || c == u'\n' ||
                    (c == u'\r' && pos_ + 1 < end && text_[pos_ + 1] == u'\n')) {
                    break;
                }
                if (c == u'"') {
                    throw ReadFailure{
                        line_,
                        ImportText::tr("Line %1 has a quote inside a field that is not quoted.").arg(line_)};
                }
                ++pos_;
            }
            field = text_.mid(start, pos_ - start).toString();
        }
        // A separator at the very end still adds a field: "a," at the end of the text gives ["a",
        // ""].
        fields << field;
        // When the text has no final line break, its last record ends here and line_ is left
        // unchanged.
        if (pos_ >= end) {
            return true;
        }
        const QChar c = text_[pos_];
        if (c == separator_) {
            ++pos_;
            continue;
        }
        // The line's end: CRLF or LF (a lone CR after a quoted field ends the line too).
        if (c == u'\r') {
            ++pos_;
        }
        if (pos_ < end && text_[pos_] == u'\n') {
            ++pos_;
        }
        ++line_;
        return true;
    }
}

// Quotes toggle a flag, so separators and line breaks inside a quoted heading are not counted.
// Tabs win only when they strictly outnumber both of the others. "a;b,c;d" has 2 semicolons and 1
// comma, so it gives ';'. A tie between semicolons and commas, or no separators at all, gives a
// comma.
QChar GuessSeparator(QStringView text) {
    int tabs = 0, semicolons = 0, commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'\n' || c == u'\r')) {
            break;
        } else if (!quoted && c == u'\t') {
            ++tabs;
        } else if (!quoted && c == u';') {
            ++semicolons;
        } else if (!quoted && c == u',') {
            ++commas;
        }
    }
    if (tabs > semicolons && tabs > commas) {
        return u'\t';
    }
    return semicolons > commas ? QChar(u';') : QChar(u',');
}
