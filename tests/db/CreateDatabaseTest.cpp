/*
 * Checks that CreateNewDatabase lays down the empty schema, replaces whatever file and log were at
 * the path, and returns an SQLite result code when it cannot create the file. The SchemaRules
 * fixture starts each test from one client, one project and one session. Through Refusal it checks
 * which changes the store turns down, with which number and plain-words message, and that awkward
 * names are stored and found unchanged. RawQuery opens its own read-only connection, so these
 * checks see what is on disk rather than what the store reports.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/DatabaseFiles.h"
#include "db/Schema.h"
#include "db/StoreError.h"
#include "db/Workspace.h"

namespace {

// Reads one text column of a query straight from the file, outside the store.
QStringList RawQuery(const QString& path, const char* sql) {
    // Only the first column of each row is collected. A statement that fails to prepare leaves the
    // list empty, so the caller's comparison fails instead of the test stopping here.
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    QStringList out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

}  // namespace

// Tables are listed by sqlite_master rowid, which is the order they were created in. Indexes are
// filtered on sql IS NOT NULL, which drops the automatic indexes SQLite makes for UNIQUE and
// PRIMARY KEY constraints and keeps only those the schema declares.
TEST(CreateNewDatabase, BuildsTheEmptySchemaMarkedAsHorolan) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("work.mdb"));
    ASSERT_EQ(CreateNewDatabase(path), 0);

    EXPECT_EQ(RawQuery(path,
                       "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                       "ORDER BY rowid"),
              (QStringList{QStringLiteral("Clients"), QStringLiteral("Projects"), QStringLiteral("Sessions"),
                           QStringLiteral("UndoSteps"), QStringLiteral("UndoRows")}));  // the undo journal
    EXPECT_EQ(
        RawQuery(path, "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY name"),
        (QStringList{QStringLiteral("ClientName"), QStringLiteral("ProjectTitle"), QStringLiteral("byClient"),
                     QStringLiteral("byDate"), QStringLiteral("byProject")}));
    // Each foreign key is rendered as "table.to<-from". Clients is not queried because it refers
    // to nothing, so exactly one key is expected from Projects and one from Sessions.
    EXPECT_EQ(
        RawQuery(
            path,
            "SELECT \"table\" || '.' || \"to\" || '<-' || \"from\" FROM pragma_foreign_key_list('Projects') "
            "UNION ALL SELECT \"table\" || '.' || \"to\" || '<-' || \"from\" FROM "
            "pragma_foreign_key_list('Sessions')"),
        (QStringList{QStringLiteral("Clients.ClientNo<-ProjClient"),
                     QStringLiteral("Projects.ProjectNo<-SessProj")}));
    EXPECT_EQ(RawQuery(path, "PRAGMA application_id"), QStringList{QString::number(kHorolanApplicationId)});
    EXPECT_EQ(RawQuery(path, "PRAGMA user_version"), QStringList{QString::number(kHorolanSchemaVersion)});

    // Opening every index of SchemaTables through the store shows that each declared index name
    // can order a recordset, and that each table starts with zero rows.
    auto db = Workspace::OpenDatabase(path);
    for (const TableDef& table : SchemaTables()) {
        for (const IndexDef& index : table.Indexes) {  // every index of the schema can order a recordset
            auto rs = db->OpenTable(table.Name, index.Name);
            EXPECT_EQ(rs->RecordCount(), 0) << table.Name.toStdString();
        }
    }
}

// Two replacements in a row. The first is a real database holding a client, with a 4096-byte log
// of 'x' beside it; the old client must not come back. The second is a plain-text file at the same
// path. Both must return 0 and leave Clients empty.
TEST(CreateNewDatabase, ReplacesAnExistingFileWhateverItHeld) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("work.mdb"));
    {
        FixtureBuilder fixture(path);
        fixture.AddClient(QStringLiteral("Acme"));
        fixture.Close();
    }
    WriteFileBytes(path + QStringLiteral("-wal"), QByteArray(4096, 'x'));  // a log left by a crash
    ASSERT_EQ(CreateNewDatabase(path), 0);
    EXPECT_EQ(CountRows(path, QStringLiteral("Clients")), 0);

    WriteFileBytes(path, "plain text, not a database");
    EXPECT_EQ(CreateNewDatabase(path), 0);
    EXPECT_EQ(CountRows(path, QStringLiteral("Clients")), 0);
}

// The failure comes back as a number, SQLITE_CANTOPEN, and no file is left at the path.
TEST(CreateNewDatabase, ReportsANumberForAFolderThatDoesNotExist) {
    TempFolder folder;
    const QString path = folder.File(QStringLiteral("missing/work.mdb"));
    EXPECT_EQ(CreateNewDatabase(path), SQLITE_CANTOPEN);
    EXPECT_FALSE(QFile::exists(path));
}

// Each test gets a new folder and file. The session at 2026-03-02 09:00 is the one that the
// duplicate-DateOn case collides with. folder_ is declared before fixture_, so the builder is
// destroyed before the temporary folder goes.
class SchemaRules : public ::testing::Test {
  protected:
    void SetUp() override {
        fixture_ = std::make_unique<FixtureBuilder>(folder_.File(QStringLiteral("rules.mdb")));
        acme_ = fixture_->AddClient(QStringLiteral("Acme Ltd"));
        garden_ = fixture_->AddProject(QStringLiteral("Garden"), acme_);
        fixture_->AddSession(garden_, DateTime::FromParts(2026, 3, 2, 9, 0, 0));
    }

    // The store's refusal of a change, or nothing when it was accepted.
    template <typename Change>
    std::optional<StoreError> Refusal(Change&& change) {
        // Only StoreError is caught; any other exception escapes and fails the test. The error is
        // returned by value, so it outlives the catch.
        try {
            change();
            return std::nullopt;
        } catch (const StoreError& error) {
            return error;
        }
    }

    TempFolder folder_;
    std::unique_ptr<FixtureBuilder> fixture_;
    qint64 acme_ = 0;
    qint64 garden_ = 0;
};

TEST_F(SchemaRules, RefusesWhatTheSchemaRefusesInPlainWords) {
    // Names of 50 and 51 characters test the length limit on both sides of its edge.
    const QString fifty(50, QLatin1Char('n'));
    const QString fiftyOne(51, QLatin1Char('n'));
    const struct {
        const char* what;
        std::function<void()> change;
        const char* message;  // nullptr: accepted
    } cases[] = {
        {"client name differing only in case", [&] { fixture_->AddClient(QStringLiteral("ACME LTD")); },
         "There is already a client with this name."},
        {"project title differing only in case",
         [&] { fixture_->AddProject(QStringLiteral("gARDEN"), acme_); },
         "There is already a project with this title."},
        {"session with the same DateOn",
         [&] { fixture_->AddSession(garden_, DateTime::FromParts(2026, 3, 2, 9, 0, 0)); },
         "There is already a session that starts at this date and time."},
        {"empty client name", [&] { fixture_->AddClient(QString()); }, "A client must have a name."},
        {"empty project title", [&] { fixture_->AddProject(QString(), acme_); },
         "A project must have a title."},
        {"empty memo",
         [&] { fixture_->AddSession(garden_, DateTime::FromParts(2026, 3, 3), std::nullopt, QString()); },
         "A session description cannot be empty; store a single blank instead."},
        {"client name of 51 characters", [&] { fixture_->AddClient(fiftyOne); },
         "A client name can be at most 50 characters long."},
        {"project title of 51 characters", [&] { fixture_->AddProject(fiftyOne, acme_); },
         "A project title can be at most 50 characters long."},
        {"client name of 50 characters", [&] { fixture_->AddClient(fifty); }, nullptr},
        {"memo of one blank",
         [&] {
             // Cases run in order against the same fixture, so accepted cases add rows. Each
             // accepted session gets its own day so that it does not collide with another DateOn.
             fixture_->AddSession(garden_, DateTime::FromParts(2026, 3, 4), std::nullopt,
                                  QStringLiteral(" "));
         },
         nullptr},
        {"project of a client that does not exist",
         [&] { fixture_->AddProject(QStringLiteral("Orphan"), 9999); }, nullptr},
    };
    // For a refused case, ASSERT_TRUE stops the test before refusal is dereferenced. Every refusal
    // here, including those for empty and over-long values, is expected to carry
    // SQLITE_CONSTRAINT. The "differing only in case" cases show that names and titles are unique
    // without regard to case.
    for (const auto& c : cases) {
        const auto refusal = Refusal(c.change);
        if (c.message == nullptr) {
            EXPECT_FALSE(refusal.has_value()) << c.what << ": " << (refusal ? refusal->what() : "");
        } else {
            ASSERT_TRUE(refusal.has_value()) << c.what;
            EXPECT_EQ(refusal->Number(), SQLITE_CONSTRAINT) << c.what;
            EXPECT_EQ(refusal->Message().toStdString(), c.message) << c.what;
        }
    }
}

// These names hold quotes, statement separators, comment marks, non-ASCII text and outer blanks.
// Each must be found by Seek and read back exactly. The count of names plus one covers Acme Ltd
// from SetUp. A single session afterwards shows that the DROP and SELECT fragments never ran.
TEST_F(SchemaRules, StoresNamesVerbatimNeverAsSql) {
    const QStringList names = {
        QStringLiteral("O'Brien & Sons"), QStringLiteral("Robert'); DROP TABLE Clients;--"),
        QStringLiteral("\"quoted\"; SELECT * FROM Sessions"), QStringLiteral("Ärger GmbH — 10% off"),
        QStringLiteral("  leading and trailing  ")};
    for (const QString& name : names) {
        fixture_->AddClient(name);
    }
    auto clients = OpenClientsTable(fixture_->Db());
    for (const QString& name : names) {
        clients->Seek(name);
        ASSERT_FALSE(clients->NoMatch()) << name.toStdString();
        EXPECT_EQ(clients->Field(QStringLiteral("Client")).ToText(), name);
    }
    EXPECT_EQ(clients->RecordCount(), names.size() + 1);
    EXPECT_EQ(OpenSessionsTable(fixture_->Db())->RecordCount(), 1);
}
