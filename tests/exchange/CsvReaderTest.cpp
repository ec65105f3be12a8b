/*
 * Tests CsvReader on texts and the records they must give, including the line each record starts
 * on, and checks the ReadFailure raised for broken quoting. It also tests GuessSeparator on
 * heading lines. Records runs a reader to its end and flattens each record into one string, so a
 * whole text compares as one list.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"

#include "exchange/CsvReader.h"
#include "exchange/ReadFailure.h"

namespace {

// The records of a text, each as its first line and its fields joined by "|".
QStringList Records(const char* text, QChar separator) {
    const QString whole = QString::fromUtf8(text);
    CsvReader reader(whole, separator);
    QStringList fields;
    QStringList records;
    // Next fills the fields and returns false at the end of the text, and LineOfRecord gives the
    // line the record began on.
    while (reader.Next(fields)) {
        records << QString::number(reader.LineOfRecord()) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
    }
    return records;
}

}  // namespace

TEST(CsvReader, ReadsQuotedFieldsAsRfc4180WritesThem) {
    struct Case {
        const char* text;
        char separator;
        QStringList records;
    };
    const Case cases[] = {
        {"a,b\r\nc,d\r\n", ',', {"1:a|b", "2:c|d"}},
        {"a,b\nc,d", ',', {"1:a|b", "2:c|d"}},
        {"\"a,1\",\"say \"\"hi\"\"\"\nx,y\n", ',', {"1:a,1|say \"hi\"", "2:x|y"}},
        {"\"two\nlines\",b\r\nc,\"three\r\nmore\r\nlines\"\nlast,\n",
         ',',
         {"1:two\nlines|b", "3:c|three\r\nmore\r\nlines", "6:last|"}},
        {"a;\"b;c\";\nd;e;f\n", ';', {"1:a|b;c|", "2:d|e|f"}},
        {"a\tb c\t\"\"\n", '\t', {"1:a|b c|"}},
        {",\n\n", ',', {"1:|", "2:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Records(c.text, QChar::fromLatin1(c.separator)), c.records);
    }
}

TEST(CsvReader, RefusesBrokenQuotingAtItsLine) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"a,b\nc,\"d\ne,f\n", 2},   // never closed: the line it opened on
        {"a,b\nc,d\"e\n", 2},       // a quote in an unquoted field
        {"a,b\n\"x\ny\"z,b\n", 3},  // text after the closing quote, on the line the quote closes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Records is called only for its throw, and the failure's Line and the number in its
        // Reason must both name the expected line.
        try {
            Records(c.text, u',');
            ADD_FAILURE() << "not refused";
        } catch (const ReadFailure& failure) {
            EXPECT_EQ(failure.Line, c.line);
            EXPECT_TRUE(failure.Reason.contains(QString::number(c.line)));
        }
    }
}

TEST(CsvReader, TheSeparatorIsTheOneTheHeadingHoldsMostOutsideQuotes) {
    struct Case {
        const char* heading;
        char separator;
    };
    // The first heading has two commas, and the next line's semicolons are not counted. In
    // "\"a,b,c\";d;e" the commas are quoted, so the semicolons win, and a heading with no
    // separator gives a comma.
    const Case cases[] = {
        {"Date,From,To\n1;2;3;4;5\n", ','},         {"Datum;Von;Bis\n", ';'}, {"\"a,b,c\";d;e\n", ';'},
        {"activity\tstart time\tend time\n", '\t'}, {"Project\n", ','},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        EXPECT_EQ(GuessSeparator(QString::fromUtf8(c.heading)), QChar::fromLatin1(c.separator));
    }
}
