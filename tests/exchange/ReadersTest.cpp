/*
 * Checks ReadImportFile on its own, without a database. Each fixture's format must be recognised
 * from its bytes and give the expected records, and a fault must refuse the whole file with its
 * line and a reason. An ambiguous date order must follow ImportOptions::DayFirst, and progress
 * must be reported and able to stop the reading. Text and Iso turn a null pointer or an unset time
 * into a null QString, so expected and read values compare as text.
 */
#include <gtest/gtest.h>

#include "QStringPrinter.h"

#include "ImportFixtures.h"
#include "exchange/ImportReader.h"

namespace {

// An expected field left null compares equal to an empty read field.
QString Text(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

QString Iso(const std::optional<DateTime>& when) {
    return when ? when->ToIso() : QString();
}

}  // namespace

// For each fixture, every record's line, names, description, start, end and running flag must
// match the expected list, in order.
TEST(ImportReaders, EachFormatIsRecognisedByItsContentAndGivesItsRecords) {
    for (const ImportFixture& fixture : ImportFixtures()) {
        SCOPED_TRACE(fixture.name);
        const ReadOutcome read = ReadImportFile(fixture.bytes, fixture.options);
        ASSERT_FALSE(read.Refused) << read.Refused->Reason.toStdString();
        EXPECT_EQ(read.Format, fixture.format);
        ASSERT_EQ(read.Records.size(), fixture.records.size());
        for (std::size_t i = 0; i < read.Records.size(); ++i) {
            const ImportRecord& got = read.Records[i];
            const ExpectedRecord& want = fixture.records[i];
            SCOPED_TRACE(want.line);
            EXPECT_EQ(got.Line, want.line);
            EXPECT_EQ(got.Client, Text(want.client));
            EXPECT_EQ(got.Project, Text(want.project));
            EXPECT_EQ(got.Description, Text(want.description));
            EXPECT_EQ(Iso(got.On), Text(want.on));
            EXPECT_EQ(Iso(got.Off), Text(want.off));
            EXPECT_EQ(got.Running, want.running);
        }
    }
}

TEST(ImportReaders, AFileIsRefusedWholeAtTheLineAtFault) {
    struct Case {
        const char* name;
        QByteArray bytes;
        int line;
        const char* reason;  // a part of the reason
    };
    const char kTogglHeading[] =
        "Client,Project,Description,Start date,Start time,End date,End time,Duration\n"
        "Acme,Website,Layout,2024-01-08,09:00:00,2024-01-08,10:00:00,01:00:00\n";
    const Case cases[] = {
        {"another kind of file", QByteArray("SQLite format 3\0\0\0", 18), 0, "not text"},
        {"text of another kind", "Dear Ann,\nthe hours are attached.\n", 1, "names none of the columns"},
        {"a quote never closed",
         QByteArray(kTogglHeading) +
             "Acme,Website,\"Layout,2024-01-08,09:00:00,2024-01-08,10:00:00,01:00:00\n",
         3, "never closed"},
        {"a quote inside an unquoted field",
         QByteArray(kTogglHeading) +
             "Acme,Web\"site,Layout,2024-01-08,09:00:00,2024-01-08,10:00:00,01:00:00\n",
         3, "quote inside"},
        {"text after a closing quote",
         QByteArray(kTogglHeading) +
             "Acme,\"Website\"x,Layout,2024-01-08,09:00:00,2024-01-08,10:00:00,01:00:00\n",
         3, "after the closing quote"},
        {"a field too few",
         QByteArray(kTogglHeading) + "Acme,Website,2024-01-08,09:00:00,2024-01-08,10:00:00,01:00:00\n", 3,
         "7 fields where the heading has 8"},
        {"an unknown date form",
         QByteArray(kTogglHeading) + "Acme,Website,Layout,8 Jan 2024,09:00:00,2024-01-08,10:00:00,01:00:00\n",
         3, "\"8 Jan 2024\""},
        {"an unknown time form",
         QByteArray(kTogglHeading) + "Acme,Website,Layout,2024-01-08,9h00,2024-01-08,10:00:00,01:00:00\n", 3,
         "\"9h00\""},
        {"a 12-hour time past 12",
         QByteArray(kTogglHeading) + "Acme,Website,Layout,2024-01-08,13:00 PM,2024-01-08,10:00:00,01:00:00\n",
         3, "\"13:00 PM\""},
        {"no such day",
         QByteArray(kTogglHeading) + "Acme,Website,Layout,2024-02-30,09:00:00,2024-02-30,10:00:00,01:00:00\n",
         3, "\"2024-02-30\""},
        {"day first and month first in one file",
         "Project,Description,Start Date,Start Time,End Date,End Time,Duration (h)\n"
         "Website,a,13/01/2024,09:00,13/01/2024,10:00,1:00\n"
         "Website,b,01/14/2024,09:00,01/14/2024,10:00,1:00\n",
         3, "mixes two date forms"},
        {"not UTF-8",
         "Datum;Von;Bis;Projekt\n08.01.2024;09:00;10:00;Webseite\n08.01.2024;11:00;12:00;B\xE4ume\n", 3,
         "not UTF-8"},
        {"damaged JSON", "[\n{\"start\":\"20240108T080000Z\",\"end\":\"20240108T090000Z\"},\n{\"start\":\n",
         4, "damaged on line 4"},
        {"JSON of another kind", "{\"name\": \"Ann\", \"hours\": 3}\n", 1, "neither Timewarrior"},
        {"a Timewarrior time in another form",
         "[\n{\"start\":\"20240108T080000Z\"},\n{\"start\":\"2024-01-08T08:00:00Z\"}\n]\n", 3,
         "\"2024-01-08T08:00:00Z\""},
        {"a Timewarrior time of no such day", "[\n{\"start\":\"20240230T080000Z\"}\n]\n", 2,
         "\"20240230T080000Z\""},
        {"a Timewarrior interval that is no object", "[\n{\"start\":\"20240108T080000Z\"},\n\"lunch\"\n]\n",
         3, "an interval is an object"},
        {"a damaged Watson frame",
         "[\n[1704700800, 1704706200, \"website\", \"a1\", []],\n[\"late\", 1, \"x\"]\n]\n", 3, "a frame is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadOutcome read = ReadImportFile(c.bytes, ZonedOptions());
        ASSERT_TRUE(read.Refused);
        EXPECT_EQ(read.Refused->Line, c.line);
        EXPECT_TRUE(read.Refused->Reason.contains(QString::fromUtf8(c.reason)))
            << read.Refused->Reason.toStdString();
        EXPECT_TRUE(read.Records.empty());
    }
}

// 03/04/2024 reads either way and nothing else in the file settles it, so DayFirst decides: true
// gives 3 April and false gives 4 March.
TEST(ImportReaders, DatesTheWholeFileLeavesOpenFollowTheCallersOrder) {
    const QByteArray file =
        "Project,Description,Start Date,Start Time,End Date,End Time,Duration (h)\n"
        "Website,a,03/04/2024,09:00,03/04/2024,10:00,1:00\n";
    for (const bool dayFirst : {true, false}) {
        SCOPED_TRACE(dayFirst);
        ImportOptions options = ZonedOptions();
        options.DayFirst = dayFirst;
        const ReadOutcome read = ReadImportFile(file, options);
        ASSERT_EQ(read.Records.size(), 1u);
        EXPECT_EQ(read.Records[0].On->ToIso(),
                  dayFirst ? QStringLiteral("2024-04-03 09:00:00") : QStringLiteral("2024-03-04 09:00:00"));
    }
}

// A long reading tells how far it has come, in thousandths that only grow, and stops when told to:
// then nothing is read and nothing refused. Tables and JSON alike.
TEST(ImportReaders, ALongReadingTellsItsProgressAndStopsWhenAsked) {
    // 3000 days from 2020-01-01, written both as table rows and as JSON intervals, enough for
    // progress to be reported more than once.
    QByteArray table = "Client,Project,Description,Start date,Start time,End date,End time,Duration\n";
    QByteArray json = "[";
    for (int i = 0; i < 3000; ++i) {
        const QByteArray day = QDate(2020, 1, 1).addDays(i).toString(Qt::ISODate).toUtf8();
        table += "Acme,Website,Work," + day + ",09:00:00," + day + ",10:00:00,01:00:00\n";
        // The compact time form drops the dashes, so 2020-01-01 becomes 20200101T080000Z.
        json += (i ? ",\n" : "") + QByteArray(R"({"start":")") + QByteArray(day).replace("-", "") +
                R"(T080000Z","end":")" + QByteArray(day).replace("-", "") + R"(T090000Z","tags":["Web"]})";
    }
    json += "]";
    for (const QByteArray& bytes : {table, json}) {
        std::vector<int> told;
        ImportOptions options;
        // Records each report; returning true lets reading go on.
        options.Progress = [&told](int permille) {
            told.push_back(permille);
            return true;
        };
        // The first pass reads to the end.
        const ReadOutcome whole = ReadImportFile(bytes, options);
        EXPECT_EQ(whole.Records.size(), 3000u);
        EXPECT_FALSE(whole.Cancelled);
        // At least two reports, never decreasing, and none above 1000.
        ASSERT_GE(told.size(), 2u);
        EXPECT_TRUE(std::is_sorted(told.cbegin(), told.cend()));
        EXPECT_LE(told.back(), 1000);

        int calls = 0;
        // Returns true on the first call and false on the second. Reading must stop at that call,
        // report cancellation rather than refusal, keep no records, and make no further call.
        options.Progress = [&calls](int) { return ++calls < 2; };
        const ReadOutcome stopped = ReadImportFile(bytes, options);
        EXPECT_TRUE(stopped.Cancelled);
        EXPECT_TRUE(stopped.Records.empty());
        EXPECT_FALSE(stopped.Refused);
        EXPECT_EQ(calls, 2);
    }
}
