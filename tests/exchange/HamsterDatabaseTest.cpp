/*
 * Tests importing a Hamster SQLite database. MakeHamsterDb writes a small database with awkward
 * facts, ReadImportPath reads it into ImportRecords, and PlanImport with ApplyImport writes those
 * into a work database. Around each read the tests snapshot the file's bytes and the folder
 * listing and compare them afterwards. This shows that reading, even when refused, neither changes
 * the file nor leaves files beside it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>

#include "QStringPrinter.h"

#include "BadFiles.h"
#include "FixtureBuilder.h"
#include "ImportFixtures.h"
#include "TempFolder.h"
#include "exchange/DatabaseImport.h"
#include "exchange/ImportPlan.h"

namespace {

// Hamster's tables as its database documents them, and facts with the awkward cases: tags standing
// for a missing description, a fact past midnight, one still running, a time with a fraction of a
// second, an activity without a category (Hamster's "Unsorted") and a fact whose activity is gone.
constexpr const char* kHamsterDb = R"sql(
CREATE TABLE version (version integer);
INSERT INTO version VALUES (9);
CREATE TABLE tags (id INTEGER PRIMARY KEY, name TEXT NOT NULL, autocomplete BOOL DEFAULT true);
CREATE TABLE categories (id INTEGER PRIMARY KEY, name varchar2(500), color_code varchar2(50),
                         category_order integer, search_name varchar2);
CREATE TABLE activities (id INTEGER PRIMARY KEY, name varchar2(500), work integer, activity_order integer,
                         deleted integer, category_id integer, search_name varchar2);
CREATE TABLE facts (id INTEGER PRIMARY KEY, activity_id integer, start_time timestamp, end_time timestamp,
                    description varchar2);
CREATE TABLE fact_tags (fact_id integer, tag_id integer);
INSERT INTO categories VALUES (1, 'Acme', NULL, 1, 'acme');
INSERT INTO activities VALUES (1, 'Website', 1, 1, 0, 1, 'website');
INSERT INTO activities VALUES (2, 'Reading', 1, 2, 0, -1, 'reading');
INSERT INTO tags VALUES (1, 'docs', 1), (2, 'review', 1);
INSERT INTO facts VALUES (1, 1, '2024-01-08 09:00:00', '2024-01-08 10:30:00', 'Menu');
INSERT INTO facts VALUES (2, 1, '2024-01-08 23:30:00', '2024-01-09 00:45:00', '');
INSERT INTO fact_tags VALUES (2, 1), (2, 2);
INSERT INTO facts VALUES (3, 2, '2024-01-09 08:00:00.250000', '2024-01-09 08:20:00', 'Paper');
INSERT INTO facts VALUES (4, 7, '2024-01-09 12:00:00', '2024-01-09 12:30:00', 'Activity gone');
INSERT INTO facts VALUES (5, 1, '2024-01-09 14:00:00', NULL, 'Still going');
)sql";

// Builds the database with sqlite3 directly, not with the code under test. Failures are EXPECTs,
// so the path is still returned and the read that follows shows the damage.
QString MakeHamsterDb(const QString& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    // The SQL error text is streamed only when sqlite3 set one, and sqlite3_free does nothing with
    // a null pointer.
    EXPECT_EQ(sqlite3_exec(db, kHamsterDb, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    return path;
}

// One expected record, where off is nullptr for a fact still running.
struct Expected {
    int line;
    const char* client;
    const char* project;
    const char* description;
    const char* on;
    const char* off;
    bool running;
};

}  // namespace

TEST(HamsterDatabase, FactsAreReadByContentWithTheirCategoryActivityAndTags) {
    TempFolder folder;
    const QString path = MakeHamsterDb(folder.File(QStringLiteral("hamster.db")));
    const QByteArray before = ReadFileBytes(path);
    // Hidden files are listed too, so any side file the read leaves behind changes the listing.
    const QStringList files = QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden);
    // Written in New York, logged in Berlin: six hours later.
    const ReadOutcome read = ReadImportPath(path, ZonedOptions("America/New_York", "Europe/Berlin"));
    ASSERT_FALSE(read.Refused) << read.Refused->Reason.toStdString();
    EXPECT_EQ(read.Format, ImportFormat::HamsterDatabase);
    // New York is UTC−5 in January and Berlin UTC+1, so 09:00 becomes 15:00 and 23:30 on the 8th
    // becomes 05:30 on the 9th. Fact 2's empty description becomes its tags joined with ", ". Fact
    // 3's category is -1, so it has no client, and its 0.25 s does not appear in the start. Fact
    // 4's activity 7 does not exist, so it has no client or project. Fact 5 has no end and is
    // running.
    const Expected expected[] = {
        {1, "Acme", "Website", "Menu", "2024-01-08 15:00:00", "2024-01-08 16:30:00", false},
        {2, "Acme", "Website", "docs, review", "2024-01-09 05:30:00", "2024-01-09 06:45:00", false},
        {3, "", "Reading", "Paper", "2024-01-09 14:00:00", "2024-01-09 14:20:00", false},
        {4, "", "", "Activity gone", "2024-01-09 18:00:00", "2024-01-09 18:30:00", false},
        {5, "Acme", "Website", "Still going", "2024-01-09 20:00:00", nullptr, true},
    };
    // An ASSERT, so the loop never indexes past the records read.
    ASSERT_EQ(read.Records.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const ImportRecord& r = read.Records[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.line);
        EXPECT_EQ(r.Line, e.line);
        EXPECT_EQ(r.Client, QString::fromUtf8(e.client));
        EXPECT_EQ(r.Project, QString::fromUtf8(e.project));
        EXPECT_EQ(r.Description, QString::fromUtf8(e.description));
        EXPECT_EQ(r.On ? r.On->ToIso() : QString(), QString::fromUtf8(e.on));
        EXPECT_EQ(r.Off ? r.Off->ToIso() : QString(), e.off ? QString::fromUtf8(e.off) : QString());
        EXPECT_EQ(r.Running, e.running);
    }
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), files);
}

// Of the five records, the first import adds four sessions. A second plan must find those four
// Present and none New, and applying it must add or change nothing.
TEST(HamsterDatabase, ImportingItTwiceAddsNothingTheSecondTime) {
    TempFolder folder;
    const QString path = MakeHamsterDb(folder.File(QStringLiteral("hamster.db")));
    FixtureBuilder builder(folder.File(QStringLiteral("work.mdb")));
    Database& db = builder.Db();
    const ReadOutcome read = ReadImportPath(path, ZonedOptions());
    const ImportDone first = ApplyImport(db, PlanImport(db, read.Records));
    EXPECT_EQ(first.Sessions, 4);
    const ImportPlan second = PlanImport(db, read.Records);
    EXPECT_EQ(second.SessionsWith(ImportPlan::Fate::New), 0);
    EXPECT_EQ(second.SessionsWith(ImportPlan::Fate::Present), 4);
    const ImportDone again = ApplyImport(db, second);
    EXPECT_EQ(again.Clients + again.Projects + again.Sessions + again.Changed, 0);
}

TEST(HamsterDatabase, ADamagedOrForeignDatabaseIsRefusedAndLeftByteForByte) {
    struct Case {
        const char* name;
        std::function<QString(const QString&)> make;
        std::optional<ImportFormat> format;
        const char* reason;
    };
    // Each case builds a file, may force a format, and expects words in the refusal. Forcing
    // HamsterDatabase on another program's database or a Horolan one must fail on the missing
    // tables.
    const Case cases[] = {
        {"another program's database", BadFileNamed("another program's database").Make, std::nullopt,
         "database of another program"},
        {"another program's database, taken for Hamster's", BadFileNamed("another program's database").Make,
         ImportFormat::HamsterDatabase, "without Hamster's tables"},
        {"a Horolan database, taken for Hamster's",
         [](const QString& f) { return MakeHorolanDatabase(f + QStringLiteral("/work.mdb")); },
         ImportFormat::HamsterDatabase, "without Hamster's tables"},
        {"a damaged hamster.db",
         [](const QString& f) {
             const QString path = MakeHamsterDb(f + QStringLiteral("/hamster.db"));
             QByteArray bytes = ReadFileBytes(path);
             // Every seventh byte from offset 1024 on is overwritten, so SQLite's 100-byte header
             // stays intact while later pages are damaged.
             for (qsizetype i = 1024; i < bytes.size(); i += 7) {
                 bytes[i] = static_cast<char>(0xA5);
             }
             WriteFileBytes(path, bytes);
             return path;
         },
         std::nullopt, "damaged"},
        {"Hamster's database taken for a CSV file",
         [](const QString& f) { return MakeHamsterDb(f + QStringLiteral("/hamster.db")); },
         ImportFormat::Toggl, "not a Toggl Track file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const QString path = c.make(folder.Path());
        const QStringList files = QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden);
        const QByteArray before = ReadFileBytes(path);
        // A format of nullopt leaves detection to the reader.
        const ReadOutcome read = ReadImportPath(path, ZonedOptions(), c.format);
        ASSERT_TRUE(read.Refused);
        EXPECT_TRUE(read.Refused->Reason.contains(QString::fromUtf8(c.reason)))
            << read.Refused->Reason.toStdString();
        EXPECT_TRUE(read.Records.empty());
        EXPECT_EQ(ReadFileBytes(path), before);
        EXPECT_EQ(QDir(folder.Path()).entryList(QDir::Files | QDir::Hidden), files);
    }
}
