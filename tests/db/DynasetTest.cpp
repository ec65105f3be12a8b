/*
 * Checks a Dynaset over Sessions: its query chooses which rows it holds and in what order, while
 * edits, additions and deletions go through the Sessions table. The fixture adds five sessions
 * that alternate between two projects; three of them belong to Garden. The recordset is then
 * walked from first to last, both after its own changes and after rows are deleted by other
 * statements.
 */
#include <gtest/gtest.h>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/DatabaseFiles.h"
#include "db/StoreError.h"

namespace {

class DynasetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fixture_ = std::make_unique<FixtureBuilder>(folder_.File(QStringLiteral("work.mdb")));
        const qint64 client = fixture_->AddClient(QStringLiteral("Acme"));
        garden_ = fixture_->AddProject(QStringLiteral("Garden"), client);
        shed_ = fixture_->AddProject(QStringLiteral("Shed"), client);
        for (int day = 1; day <= 5; ++day) {
            // Odd days go to Garden and even days to Shed; day d starts on 6 − d March, so day 5
            // is the earliest and Garden ordered by DateOn reads day 5, day 3, day 1.
            fixture_->AddSession(day % 2 ? garden_ : shed_, DateTime::FromParts(2026, 3, 6 - day, 9),
                                 std::nullopt, QStringLiteral("day %1").arg(day));
        }
    }

    std::unique_ptr<Dynaset> GardenSessions() {
        // The query selects only SessionNo, yet Memo and the other fields can be read, so each
        // field comes from the Sessions row that the number names.
        return fixture_->Db().OpenDynaset(QStringLiteral("Sessions"),
                                          QStringLiteral("SELECT SessionNo FROM Sessions WHERE SessProj = ?1 "
                                                         "ORDER BY DateOn"),
                                          {Value(garden_)});
    }

    QStringList Memos(Recordset& rs) {
        QStringList seen;
        // MoveFirst throws on an empty recordset, so this helper is only used where rows exist.
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            seen << rs.Field(QStringLiteral("Memo")).ToText();
        }
        return seen;
    }

    TempFolder folder_;
    std::unique_ptr<FixtureBuilder> fixture_;
    qint64 garden_ = 0, shed_ = 0;
};

}  // namespace

TEST_F(DynasetTest, HoldsTheRowsOfItsQueryInOrder) {
    auto rs = GardenSessions();
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_EQ(Memos(*rs),
              (QStringList{QStringLiteral("day 5"), QStringLiteral("day 3"), QStringLiteral("day 1")}));
    rs->MoveLast();
    EXPECT_EQ(rs->Field(QStringLiteral("Memo")).ToText(), QStringLiteral("day 1"));
    rs->MovePrevious();
    // Positions count from 0: the last of three rows is 2, the one before it 1.
    EXPECT_EQ(rs->AbsolutePosition(), 1);
}

TEST_F(DynasetTest, EditsAddsAndDeletesThroughTheBaseTable) {
    auto rs = GardenSessions();
    rs->MoveFirst();
    rs->Edit();
    rs->SetField(QStringLiteral("Memo"), QStringLiteral("edited"));
    rs->Update();
    rs->AddNew();
    rs->SetField(QStringLiteral("SessProj"), garden_);
    rs->SetField(QStringLiteral("DateOn"), DateTime::FromParts(2026, 1, 1));
    rs->SetField(QStringLiteral("Memo"), QStringLiteral("added"));
    rs->Update();
    // The added row is counted and held at the end of the recordset, after day 1, and is not put
    // in DateOn order.
    EXPECT_EQ(rs->RecordCount(), 4);
    rs->MoveFirst();
    rs->MoveNext();  // day 3
    rs->Delete();
    rs->MoveNext();
    EXPECT_EQ(rs->Field(QStringLiteral("Memo")).ToText(), QStringLiteral("day 1"));
    EXPECT_EQ(Memos(*rs),
              (QStringList{QStringLiteral("edited"), QStringLiteral("day 1"), QStringLiteral("added")}));
    // A new dynaset runs the query again, so the row added on 1 January comes first.
    auto again = GardenSessions();  // the changes are in the table
    EXPECT_EQ(Memos(*again),
              (QStringList{QStringLiteral("added"), QStringLiteral("edited"), QStringLiteral("day 1")}));
}

TEST_F(DynasetTest, StepsOverRowsDeletedElsewhere) {
    auto rs = GardenSessions();
    // The row is deleted by a statement after the dynaset was opened; Execute returns the number
    // of rows it changed.
    EXPECT_EQ(
        fixture_->Db().Execute(QStringLiteral("DELETE FROM Sessions WHERE Memo = ?1"), {Value("day 3")}), 1);
    EXPECT_EQ(Memos(*rs), (QStringList{QStringLiteral("day 5"), QStringLiteral("day 1")}));
    EXPECT_EQ(rs->RecordCount(), 2);
}

TEST_F(DynasetTest, AnEmptyResultHasNoCurrentRow) {
    auto rs = fixture_->Db().OpenDynaset(QStringLiteral("Sessions"),
                                         QStringLiteral("SELECT SessionNo FROM Sessions WHERE SessProj = ?1"),
                                         {Value(12345)});
    // No session belongs to project 12345, so the recordset is at BOF and EOF at once and has no
    // current row.
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_TRUE(rs->IsEOF());
    EXPECT_TRUE(rs->IsBOF());
    EXPECT_THROW(rs->MoveFirst(), StoreError);
}
