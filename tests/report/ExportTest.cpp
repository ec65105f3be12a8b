/*
 * Checks the text export against fixed expectations: the exact bytes of a small report, rounding
 * to the minute, the period's bounds and CSV quoting as a spreadsheet reads it back. It also
 * covers blank fields for missing values, the order of many projects, and failures of the file and
 * of the store. Lines takes the export's lines, without endings, through WriteLines. Save writes
 * them to a file that ReadAll reads back.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "ManyProjects.h"
#include "ReportFixture.h"
#include "db/StoreError.h"
#include "report/ReportExport.h"

namespace {

// US English gives the short dates expected below, such as 3/1/26.
const QLocale English(QLocale::English, QLocale::UnitedStates);

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Collects each line WriteLines passes, without its line ending.
QStringList Lines(AppState& state) {
    QStringList lines;
    ReportExport::WriteLines(state, English, [&](const QString& line) { lines << line; });
    return lines;
}

// An RFC 4180 reader, as a spreadsheet reads a line: a field that begins with a quote runs to the
// closing quote, doubled quotes inside standing for one.
QStringList ReadCsvRecord(const QString& text, qsizetype& at) {
    QStringList fields;
    QString field;
    bool quoted = false;
    bool startOfField = true;
    // Starts at at and leaves it just past the CRLF ending the record, so calls go record by
    // record; "a ""b""",c followed by CRLF gives the fields a "b" and c.
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        // Inside quotes everything is kept, a CR LF too, until a single quote closes the field.
        if (quoted) {
            if (c == u'"' && at + 1 < text.size() && text[at + 1] == u'"') {
                field += u'"';
                ++at;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        // A quote opens a field only at its start; elsewhere it is kept as text, as are spaces
        // after a comma.
        if (c == u'"' && startOfField) {
            quoted = true;
            startOfField = false;
        } else if (c == u',') {
            fields << field;
            field.clear();
            startOfField = true;
        } else if (c == u'\r' && at + 1 < text.size() && text[at + 1] == u'\n') {
            at += 2;
            break;
        } else {
            field += c;
            startOfField = false;
        }
    }
    // The last field is added after the loop, so an empty line gives one empty field.
    fields << field;
    return fields;
}

TEST(Export, WritesTheSmallReportByteForByte) {
    ReportHarness h;
    h.OpenStandard();
    h.Choose({h.Alpha, h.Beta});
    const QString path = h.Path(QStringLiteral("report.txt"));
    QString reason;
    ASSERT_TRUE(ReportExport::Save(h.State, path, English, reason)) << reason.toStdString();
    // Beta has no sessions in the period, so it gets the message instead of a project total, and
    // the period total is Alpha's 1:30 + 0:31.
    const QByteArray expected =
        "Horolan Report from Database /data/acme.mdb\r\n"
        "For the period 3/1/26 to 3/31/26\r\n"
        "Project, Client, Memo, Logon Date, Logon Time, Logoff Date, Logoff Time, Elapsed Time\r\n"
        "Alpha, Acme\r\n"
        " , , " +
        ReportHarness::LongMemo().toUtf8() +
        ", 3/2/26, 09:00, 3/2/26, 10:30, 1:30\r\n"
        " , ,  , 3/5/26, 14:00, 3/5/26, 14:30, 0:31\r\n"
        " , , , , , , Total for project, 2:01\r\n"
        "Beta, Bolt\r\n"
        "No sessions in this period for this project\r\n"
        " , , , , , , Total for billing period, 2:01\r\n";
    EXPECT_EQ(ReadAll(path).toStdString(), expected.toStdString());
}

TEST(Export, RoundsEachSessionToTheMinuteAndTotalsTheMinutes) {
    ReportHarness h;
    h.OpenWith([&h](FixtureBuilder& f) {
        h.Acme = f.AddClient(QStringLiteral("Acme"));
        h.Alpha = f.AddProject(QStringLiteral("Alpha"), h.Acme);
        // 30:40 rounds to 31 minutes and 30:20 to 30, so the project total is 61 minutes, shown as
        // 1:01.
        f.AddSession(h.Alpha, At(3, 2, 9, 0, 0), At(3, 2, 9, 30, 40));
        f.AddSession(h.Alpha, At(3, 3, 9, 0, 0), At(3, 3, 9, 30, 20));
    });
    h.Choose({h.Alpha});
    const QStringList lines = Lines(h.State);
    // Three headers, the project, two sessions, the project total and the period total.
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(", 0:31")));
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral(", 0:30")));
    EXPECT_EQ(lines[6], QStringLiteral(" , , , , , , Total for project, 1:01"));
    EXPECT_EQ(lines[7], QStringLiteral(" , , , , , , Total for billing period, 1:01"));
}

TEST(Export, ThePeriodRunsFromTheStartDaysMidnightThroughTheWholeEndDay) {
    ReportHarness h;
    h.OpenWith([&h](FixtureBuilder& f) {
        h.Acme = f.AddClient(QStringLiteral("Acme"));
        h.Alpha = f.AddProject(QStringLiteral("Alpha"), h.Acme);
        // For the 10th to the 12th, the session a second before the 10th's midnight and the one at
        // the 13th's midnight fall outside; the last second of the 12th is inside.
        f.AddSession(h.Alpha, At(3, 9, 23, 59, 59), At(3, 10, 0, 30), QStringLiteral("before"));
        f.AddSession(h.Alpha, At(3, 10, 0, 0, 0), At(3, 10, 0, 10), QStringLiteral("start midnight"));
        f.AddSession(h.Alpha, At(3, 12, 9, 0, 0), At(3, 12, 9, 10), QStringLiteral("end day morning"));
        f.AddSession(h.Alpha, At(3, 12, 23, 59, 59), At(3, 13, 0, 10), QStringLiteral("end day last second"));
        f.AddSession(h.Alpha, At(3, 13, 0, 0, 0), At(3, 13, 0, 10), QStringLiteral("after"));
    });
    h.Choose({h.Alpha});
    h.Period(At(3, 10), At(3, 12));
    const QStringList lines = Lines(h.State);
    QStringList memos;
    // mid(4, size − 6) keeps only the session lines, skipping the headers, the project line and
    // both totals. Split on ", ", a line starting " , , " has its memo as section 2.
    for (const QString& line : lines.mid(4, lines.size() - 6)) {
        memos << line.section(QStringLiteral(", "), 2, 2);
    }
    EXPECT_EQ(memos, (QStringList{QStringLiteral("start midnight"), QStringLiteral("end day morning"),
                                  QStringLiteral("end day last second")}));
}

TEST(Export, FieldsWithCommasQuotesOrLineBreaksStayInTheirColumnsForACsvReader) {
    ReportHarness h;
    const QString memo = QStringLiteral("Fixed \"bug\", then\r\nwrote tests");
    const QString title = QStringLiteral("Alpha, phase 2");
    h.OpenWith([&](FixtureBuilder& f) {
        h.Acme = f.AddClient(QStringLiteral("Acme \"Ltd\""));
        h.Alpha = f.AddProject(title, h.Acme);
        f.AddSession(h.Alpha, At(3, 2, 9, 0), At(3, 2, 10, 0), memo);
    });
    h.Choose({h.Alpha});
    const QStringList lines = Lines(h.State);
    // A field with a comma or quote is wrapped in quotes with inner quotes doubled, and two quoted
    // fields are joined by a bare comma.
    EXPECT_EQ(lines[3], QStringLiteral("\"Alpha, phase 2\",\"Acme \"\"Ltd\"\"\""));
    const QString text = lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    qsizetype at = 0;
    // Skips the three header records; the column header's commas only give it more fields.
    for (int i = 0; i < 3; ++i) {
        ReadCsvRecord(text, at);
    }
    const QStringList project = ReadCsvRecord(text, at);
    EXPECT_EQ(project, (QStringList{title, QStringLiteral("Acme \"Ltd\"")}));
    const QStringList session = ReadCsvRecord(text, at);
    ASSERT_EQ(session.size(), 8);
    // The memo's CR LF is inside quotes, so the memo comes back whole as one field and the record
    // keeps eight.
    EXPECT_EQ(session[2], memo);
    // The export's space after each comma stays in the next field, hence the leading space.
    EXPECT_EQ(session[3], QStringLiteral(" 3/2/26"));
    EXPECT_EQ(session[7], QStringLiteral(" 1:00"));
}

TEST(Export, ASessionNotLoggedOffAndAMissingClientAreWrittenPlainly) {
    ReportHarness h;
    h.OpenWith([&h](FixtureBuilder& f) {
        h.Alpha = f.AddProject(QStringLiteral("Alpha"), 999);
        f.AddSession(h.Alpha, At(3, 31, 23, 0), std::nullopt, QStringLiteral("still going"));
    });
    h.Choose({h.Alpha});
    const QStringList lines = Lines(h.State);
    // Client 999 has no row, so the project is listed under No Client.
    EXPECT_EQ(lines[3], QStringLiteral("Alpha, No Client"));
    // Not logged off: empty log-off date and time, and 0:00 elapsed.
    EXPECT_EQ(lines[4], QStringLiteral(" , , still going, 3/31/26, 23:00, , , 0:00"));
    // lines[5] is the project total; the period total follows at 0:00.
    EXPECT_EQ(lines[6], QStringLiteral(" , , , , , , Total for billing period, 0:00"));
}

TEST(Export, ListsManyChosenProjectsInTheOrderChosenEachWithOnlyItsOwnSessionsInLogOnOrder) {
    ReportHarness h;
    const ManyProjects many(h);
    QStringList expected;
    // Expected: each project's line, its memos in order, then the no-sessions message or a marker
    // for its total.
    for (const ManyProjects::Chosen& project : many.Report) {
        expected << project.Title + QStringLiteral(", Acme");
        for (const QString& memo : project.Memos) {
            expected << memo;
        }
        expected << (project.Memos.isEmpty() ? QStringLiteral("No sessions in this period for this project")
                                             : QStringLiteral("Total for project"));
    }
    QStringList listed;
    // Skips the three headers. The period total is dropped, project totals become the marker,
    // session lines are cut to their memo, and the remaining lines are kept whole.
    for (const QString& line : Lines(h.State).mid(3)) {
        if (line.startsWith(QStringLiteral(" , , , , , , Total for billing period"))) {
            continue;
        }
        if (line.startsWith(QStringLiteral(" , , , , , , Total for project"))) {
            listed << QStringLiteral("Total for project");
        } else if (line.startsWith(QStringLiteral(" , , "))) {
            listed << line.section(QStringLiteral(", "), 2, 2);
        } else {
            listed << line;
        }
    }
    // Joined with newlines so a failure prints both sequences in full.
    EXPECT_EQ(listed.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST(Export, AFileThatCannotBeWrittenGivesTheReason) {
    ReportHarness h;
    h.OpenStandard();
    QString reason;
    // The directory does not exist, so the file cannot be created.
    EXPECT_FALSE(ReportExport::Save(h.State, h.Path(QStringLiteral("missing/report.txt")), English, reason));
    EXPECT_FALSE(reason.isEmpty());
}

TEST(Export, AStoreFailurePartWayLeavesTheEarlierFileAsItWas) {
    ReportHarness h;
    h.OpenStandard();
    const QString path = h.Path(QStringLiteral("report.txt"));
    {
        // The block closes the file so its bytes are written before the export runs.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier report\r\n");
    }
    h.State.CurrentDb->Close();
    QString reason;
    // With the store closed, reading throws StoreError out of Save, and the file keeps its earlier
    // contents.
    EXPECT_THROW(ReportExport::Save(h.State, path, English, reason), StoreError);
    EXPECT_EQ(ReadAll(path), QByteArray("earlier report\r\n"));
}

}  // namespace
