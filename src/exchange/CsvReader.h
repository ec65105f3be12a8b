#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// Fields separated by one character, as RFC 4180 writes them: a field in double quotes may hold the
// separator, line breaks and doubled quotes; lines end in CRLF or LF. Strict: a quote inside an
// unquoted field, text after a closing quote, or a quote never closed raises ReadFailure naming the
// line, so a broken file is refused rather than half read.
class CsvReader {
  public:
    CsvReader(QStringView text, QChar separator);

    // The next record into `fields`; false at the end of the text. LineOfRecord() is then the line
    // the record starts on (1 for the first).
    bool Next(QStringList& fields);
    int LineOfRecord() const { return recordLine_; }

  private:
    QStringView text_;
    QChar separator_;
    qsizetype pos_ = 0;
    int line_ = 1;
    int recordLine_ = 0;
};

// The separator of a heading line: the one of tab, semicolon and comma that it holds most often
// outside quotes; a comma when it holds none.
QChar GuessSeparator(QStringView text);
