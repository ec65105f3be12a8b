/*
 * Exercises the table recordsets returned by OpenClientsTable, OpenProjectsTable and
 * OpenSessionsTable against a small database that SetUp builds afresh through FixtureBuilder for
 * every test. Each test opens its own recordsets on fixture_->Db() and picks an index with
 * SetIndex. It then walks, seeks, edits or deletes, and checks the rows it sees in index order.
 * The Walk helper reads one field from every row in either direction, so the ordering checks
 * compare plain string lists. Changes go AddNew or Edit, then SetField, then Update, and the tests
 * pin which calls throw StoreError outside that sequence.
 */
#include <gtest/gtest.h>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/DatabaseFiles.h"
#include "db/StoreError.h"

namespace {

class TableRecordsetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Each test gets a fresh file inside its own temporary folder, so no test sees another's
        // changes.
        fixture_ = std::make_unique<FixtureBuilder>(folder_.File(QStringLiteral("work.mdb")));
        // Clients are added as zeta, Alpha, beta so that number order (zeta, Alpha, beta) and name
        // order (Alpha, beta, zeta) give different walks.
        zeta_ = fixture_->AddClient(QStringLiteral("zeta"));
        alpha_ = fixture_->AddClient(QStringLiteral("Alpha"));
        beta_ = fixture_->AddClient(QStringLiteral("beta"));
        // byClient holds duplicate keys and a missing client; the walk must visit each row once.
        fixture_->AddProject(QStringLiteral("P1"), beta_);
        fixture_->AddProject(QStringLiteral("P2"), alpha_);
        fixture_->AddProject(QStringLiteral("P3"), beta_);
        // The tests expect the key 999 to sort after both real client numbers, which puts P4 last
        // in byClient.
        fixture_->AddProject(QStringLiteral("P4"), 999);
        fixture_->AddProject(QStringLiteral("P5"), alpha_);
    }

    // Forward walks start at MoveFirst and stop once IsEOF holds; backward walks start at MoveLast
    // and stop at IsBOF. MoveFirst throws on an empty table, so call this only on a table with
    // rows. The recordset is left past one end.
    QStringList Walk(TableRecordset& rs, const QString& field, bool backwards = false) {
        QStringList seen;
        if (backwards) {
            for (rs.MoveLast(); !rs.IsBOF(); rs.MovePrevious()) {
                seen << rs.Field(field).ToText();
            }
        } else {
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
                seen << rs.Field(field).ToText();
            }
        }
        return seen;
    }

    // Declared before fixture_, so it is destroyed after it and outlives the open database file.
    TempFolder folder_;
    std::unique_ptr<FixtureBuilder> fixture_;
    // Client numbers as the fixture returned them; they stay zero until SetUp runs.
    qint64 zeta_ = 0, alpha_ = 0, beta_ = 0;
};

}  // namespace

TEST_F(TableRecordsetTest, WalksInTheOrderOfItsIndexBothWays) {
    auto clients = OpenClientsTable(fixture_->Db());
    // With no SetIndex call, the clients walk comes in name order.
    const QStringList byName = {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("zeta")};
    EXPECT_EQ(Walk(*clients, QStringLiteral("Client")), byName);
    QStringList reversed(byName.rbegin(), byName.rend());
    EXPECT_EQ(Walk(*clients, QStringLiteral("Client"), true), reversed);
    // Switching the index reorders the same rows: by ClientID they come in the order SetUp added
    // them.
    clients->SetIndex(QStringLiteral("ClientID"));
    EXPECT_EQ(Walk(*clients, QStringLiteral("Client")),
              (QStringList{QStringLiteral("zeta"), QStringLiteral("Alpha"), QStringLiteral("beta")}));

    auto projects = OpenProjectsTable(fixture_->Db());
    projects->SetIndex(QStringLiteral("byClient"));
    // Trace: alpha_ keys P2 then P5, beta_ keys P1 then P3, and 999 keys P4; rows with equal keys
    // come in the order they were added.
    const QStringList byClient = {QStringLiteral("P2"), QStringLiteral("P5"), QStringLiteral("P1"),
                                  QStringLiteral("P3"), QStringLiteral("P4")};
    EXPECT_EQ(Walk(*projects, QStringLiteral("ProjTitle")), byClient);
    // The backward walk is the exact reverse, including the order within one key.
    EXPECT_EQ(Walk(*projects, QStringLiteral("ProjTitle"), true),
              QStringList(byClient.rbegin(), byClient.rend()));
}

TEST_F(TableRecordsetTest, WalksRowsWithNoKeyFirst) {
    auto projects = OpenProjectsTable(fixture_->Db());
    projects->SetIndex(QStringLiteral("ProjectTitle"));
    // Seek on the title index makes P3 current, so that Edit and Update clear its client.
    projects->Seek(QStringLiteral("P3"));
    projects->Edit();
    projects->SetField(QStringLiteral("ProjClient"), Value());
    projects->Update();
    // A null key sorts ahead of every number, so P3 moves to the front while the other four keep
    // their earlier order.
    projects->SetIndex(QStringLiteral("byClient"));
    const QStringList order = {QStringLiteral("P3"), QStringLiteral("P2"), QStringLiteral("P5"),
                               QStringLiteral("P1"), QStringLiteral("P4")};
    EXPECT_EQ(Walk(*projects, QStringLiteral("ProjTitle")), order);
    EXPECT_EQ(Walk(*projects, QStringLiteral("ProjTitle"), true), QStringList(order.rbegin(), order.rend()));
}

TEST_F(TableRecordsetTest, MovingPastEitherEndSetsEofOrBofAndThenRaises) {
    auto clients = OpenClientsTable(fixture_->Db());
    clients->MoveLast();
    // One MoveNext past the last row sets EOF and leaves no current row; a second MoveNext or any
    // Field read then throws.
    clients->MoveNext();
    EXPECT_TRUE(clients->IsEOF());
    EXPECT_FALSE(clients->HasCurrent());
    EXPECT_THROW(clients->MoveNext(), StoreError);
    EXPECT_THROW(clients->Field(QStringLiteral("Client")), StoreError);
    clients->MoveFirst();
    // The same holds at the other end: MovePrevious before the first row sets BOF.
    clients->MovePrevious();
    EXPECT_TRUE(clients->IsBOF());

    auto sessions = OpenSessionsTable(fixture_->Db());
    try {
        // The sessions table is empty in this fixture, so there is no first row: MoveFirst raises
        // NoCurrentRecord, yet the recordset still reports EOF afterwards.
        sessions->MoveFirst();
        FAIL() << "MoveFirst on an empty table";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.Number(), StoreErrorCode::NoCurrentRecord);
    }
    EXPECT_TRUE(sessions->IsEOF());
    EXPECT_EQ(sessions->RecordCount(), 0);
}

TEST_F(TableRecordsetTest, SeeksOnTheCurrentIndex) {
    auto clients = OpenClientsTable(fixture_->Db());
    // The name index matches regardless of case: BETA finds beta.
    clients->Seek(QStringLiteral("BETA"));
    ASSERT_FALSE(clients->NoMatch());
    EXPECT_EQ(clients->Field(QStringLiteral("ClientNo")).ToLong(), beta_);
    // A failed seek leaves no current row rather than keeping the earlier match.
    clients->Seek(QStringLiteral("gamma"));
    EXPECT_TRUE(clients->NoMatch());
    EXPECT_FALSE(clients->HasCurrent());

    clients->SetIndex(QStringLiteral("ClientID"));
    clients->Seek(alpha_);
    ASSERT_FALSE(clients->NoMatch());
    EXPECT_EQ(clients->Field(QStringLiteral("Client")).ToText(), QStringLiteral("Alpha"));
    clients->Seek(QStringLiteral("not a number"));  // a key of another kind matches nothing
    EXPECT_TRUE(clients->NoMatch());
    // A null key finds no row either.
    clients->Seek(Value());
    EXPECT_TRUE(clients->NoMatch());
    EXPECT_THROW(clients->SetIndex(QStringLiteral("NoSuchIndex")), StoreError);

    auto projects = OpenProjectsTable(fixture_->Db());
    projects->SetIndex(QStringLiteral("byClient"));
    projects->Seek(beta_);  // the first of several rows with that key
    EXPECT_EQ(projects->Field(QStringLiteral("ProjTitle")).ToText(), QStringLiteral("P1"));
    // MoveNext from the first match continues within the same key and reaches P3.
    projects->MoveNext();
    EXPECT_EQ(projects->Field(QStringLiteral("ProjTitle")).ToText(), QStringLiteral("P3"));
}

TEST_F(TableRecordsetTest, AddNewKeepsTheCurrentRowAndLastModifiedNamesTheNewOne) {
    auto clients = OpenClientsTable(fixture_->Db());
    // Makes beta current; AddNew and Update must not move away from it.
    clients->Seek(QStringLiteral("beta"));
    clients->AddNew();
    clients->SetField(QStringLiteral("Client"), QStringLiteral("Gamma"));
    clients->Update();
    EXPECT_EQ(clients->Field(QStringLiteral("Client")).ToText(), QStringLiteral("beta"));
    // LastModified gives a bookmark for the row just added, so the test can reach it without a
    // seek.
    clients->MoveToBookmark(clients->LastModified());
    EXPECT_EQ(clients->Field(QStringLiteral("Client")).ToText(), QStringLiteral("Gamma"));
    // Counter values continue from the highest one handed out: beta was added last, so Gamma gets
    // beta_ + 1.
    EXPECT_EQ(clients->Field(QStringLiteral("ClientNo")).ToLong(), beta_ + 1);
    EXPECT_EQ(clients->RecordCount(), 4);
    // A counter value is never given again, even after the last row is deleted.
    clients->Delete();
    clients->AddNew();
    clients->SetField(QStringLiteral("Client"), QStringLiteral("Delta"));
    clients->Update();
    // Delta gets beta_ + 2 rather than Gamma's freed beta_ + 1, and the bookmark compares equal to
    // that number.
    EXPECT_EQ(clients->LastModified(), beta_ + 2);
}

TEST_F(TableRecordsetTest, FieldsChangeOnlyBetweenEditAndUpdate) {
    auto clients = OpenClientsTable(fixture_->Db());
    clients->Seek(QStringLiteral("zeta"));
    // Without a pending Edit or AddNew, SetField throws.
    EXPECT_THROW(clients->SetField(QStringLiteral("Client"), QStringLiteral("Z")), StoreError);
    clients->Edit();
    // The counter field cannot be set even during Edit, and neither can a field the table lacks.
    EXPECT_THROW(clients->SetField(QStringLiteral("ClientNo"), 77), StoreError);
    EXPECT_THROW(clients->SetField(QStringLiteral("NoSuchField"), 1), StoreError);
    clients->SetField(QStringLiteral("Client"), QStringLiteral("Zeta Holdings"));
    // Field reads back the pending value before Update writes it.
    EXPECT_EQ(clients->Field(QStringLiteral("Client")).ToText(), QStringLiteral("Zeta Holdings"));
    clients->Update();
    EXPECT_EQ(clients->Field(QStringLiteral("Client")).ToText(), QStringLiteral("Zeta Holdings"));
    EXPECT_THROW(clients->Update(), StoreError);  // no Edit pending any more
}

TEST_F(TableRecordsetTest, AFailedUpdateKeepsTheEditSoItCanBeTriedAgain) {
    auto clients = OpenClientsTable(fixture_->Db());
    clients->Seek(QStringLiteral("zeta"));
    clients->Edit();
    clients->SetField(QStringLiteral("Client"), QStringLiteral("ALPHA"));
    // ALPHA differs from the existing Alpha only in case, and Update refuses it.
    EXPECT_THROW(clients->Update(), StoreError);
    // The edit survives the failed Update, so SetField and Update can run again without a new
    // Edit.
    clients->SetField(QStringLiteral("Client"), QStringLiteral("Omega"));
    clients->Update();
    clients->Seek(QStringLiteral("omega"));
    EXPECT_FALSE(clients->NoMatch());
    // Still three rows: the failed Update added nothing.
    EXPECT_EQ(clients->RecordCount(), 3);
}

TEST_F(TableRecordsetTest, SeesChangesMadeThroughAnotherRecordset) {
    auto first = OpenClientsTable(fixture_->Db());
    auto second = OpenClientsTable(fixture_->Db());
    first->Seek(QStringLiteral("beta"));
    second->Seek(QStringLiteral("beta"));
    second->Edit();
    second->SetField(QStringLiteral("Client"), QStringLiteral("Beta Renamed"));
    second->Update();
    // first sees the rename made through second at once, with no move of its own.
    EXPECT_EQ(first->Field(QStringLiteral("Client")).ToText(), QStringLiteral("Beta Renamed"));
    // Deleting through second leaves first on a deleted row, and reading it raises RecordDeleted.
    second->Delete();
    try {
        first->Field(QStringLiteral("Client"));
        FAIL() << "read a deleted row";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.Number(), StoreErrorCode::RecordDeleted);
    }
    EXPECT_EQ(first->RecordCount(), 2);
}

TEST_F(TableRecordsetTest, DeletingTheCurrentRowLetsTheWalkGoOn) {
    auto clients = OpenClientsTable(fixture_->Db());
    clients->MoveFirst();  // Alpha
    clients->Delete();
    // After Delete there is no current row to read, but the position is kept, so MoveNext
    // continues from where Alpha stood in name order.
    EXPECT_THROW(clients->Field(QStringLiteral("Client")), StoreError);
    clients->MoveNext();
    EXPECT_EQ(clients->Field(QStringLiteral("Client")).ToText(), QStringLiteral("beta"));
    EXPECT_EQ(clients->RecordCount(), 2);
}

TEST_F(TableRecordsetTest, DatesAndNullsRoundTrip) {
    // This test's own project and session, so that the sessions table has a row to seek.
    const qint64 project = fixture_->AddProject(QStringLiteral("Dated"), alpha_);
    const DateTime on = DateTime::FromParts(2026, 12, 13, 9, 30, 5);
    // std::nullopt leaves DateOff null, which Field reports through IsNull.
    const qint64 session = fixture_->AddSession(project, on, std::nullopt, QStringLiteral("Writing"));
    auto sessions = OpenSessionsTable(fixture_->Db());
    sessions->Seek(session);
    EXPECT_EQ(sessions->Field(QStringLiteral("DateOn")).ToDate(), on);
    EXPECT_TRUE(sessions->Field(QStringLiteral("DateOff")).IsNull());
    // byDate seeks on the exact DateOn value; a moment one unit later matches nothing.
    sessions->SetIndex(QStringLiteral("byDate"));
    sessions->Seek(on);
    EXPECT_FALSE(sessions->NoMatch());
    sessions->Seek(on + 1);
    EXPECT_TRUE(sessions->NoMatch());
    // The closed database is still readable by the recordset's owner only while open.
    fixture_->Close();
    // Once the fixture has closed the database, moving this recordset throws.
    EXPECT_THROW(sessions->MoveFirst(), StoreError);
}
