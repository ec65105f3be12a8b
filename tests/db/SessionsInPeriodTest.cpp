/*
 * Checks that SessionsInPeriod hands out, for each chosen project, the sessions logged on within a
 * period's days, sorted by log-on time. It checks this both when the sessions are held in memory
 * and when a small memory budget spills them to a working file. PeriodFile builds one database
 * whose rows are out of order, mixed between projects, or stored in ways the period must skip.
 * Visited turns one ForEach visit into strings so that whole visits can be compared. Other tests
 * cover a working file that cannot be made, memos handed out as bytes or as text, and periods at
 * the first and last stored years.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/Connection.h"
#include "db/SessionsInPeriod.h"
#include "db/StoreError.h"

namespace {

// Every fixture date falls in March 2026, and a missing time part means midnight.
DateTime March(int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTime::FromParts(2026, 3, day, hour, minute, second);
}

// A file whose sessions were logged out of date order, several projects' interleaved, with rows
// the period must leave out; the period is 10 to 20 March.
struct PeriodFile {
    // Folder is declared before Fixture, so it is destroyed after it: the database is closed
    // before its folder is removed.
    TempFolder Folder;
    std::unique_ptr<FixtureBuilder> Fixture;
    qint64 Alpha = 0, Beta = 0, Gamma = 0, Delta = 0;

    PeriodFile() {
        Fixture = std::make_unique<FixtureBuilder>(Folder.File(QStringLiteral("period.mdb")));
        FixtureBuilder& f = *Fixture;
        const qint64 client = f.AddClient(QStringLiteral("Acme"));
        Alpha = f.AddProject(QStringLiteral("Alpha"), client);
        Beta = f.AddProject(QStringLiteral("Beta"), client);
        Gamma = f.AddProject(QStringLiteral("Gamma"), client);
        Delta = f.AddProject(QStringLiteral("Delta"), client);
        // Rows are added out of date order, so the expected order can only come from sorting by
        // log-on time.
        f.AddSession(Alpha, March(12, 9), March(12, 10), QStringLiteral("a2"));
        f.AddSession(Delta, March(11, 9), March(11, 10), QStringLiteral("not chosen"));
        // a4 logs on in the last second of the end day and off the next day, yet it is reported:
        // only the log-on day is weighed.
        f.AddSession(Alpha, March(20, 23, 59, 59), March(21, 0, 30), QStringLiteral("a4"));
        f.AddSession(Beta, March(16, 10), March(16, 11), QStringLiteral("b2"));
        // a1 logs on at midnight on the 10th. The period was made with 15:00 on the 10th and 08:00
        // on the 20th, yet a1 and a4 are kept, so only whole days count.
        f.AddSession(Alpha, March(10), March(10, 0, 10), QStringLiteral("a1"));
        f.AddSession(Alpha, March(21), March(21, 1), QStringLiteral("after the end day"));
        // b1 has no log-off, and Visited shows it as <open>.
        f.AddSession(Beta, March(15, 10), std::nullopt, QStringLiteral("b1"));
        // This row ends inside the period but logs on the day before it, so it is left out.
        f.AddSession(Alpha, March(9, 23, 59, 59), March(10, 1), QStringLiteral("before the start"));
        f.AddSession(Delta, March(13, 9), March(13, 10), QStringLiteral("not chosen"));
        f.AddSession(Gamma, March(1, 9), March(1, 10), QStringLiteral("before the start"));
        const qint64 blank = f.AddSession(Beta, March(17, 8), March(17, 9));
        f.Db().Execute(QStringLiteral("UPDATE Sessions SET Memo = NULL WHERE SessionNo = ?1"),
                       {Value(blank)});
        // Project numbers as a user's other tools may have stored them: a number given as text is
        // stored as the number, anything else names no project.
        const auto storedProject = [&](int day, const Value& project, const QString& memo) {
            // Each such row is added for Alpha and then has its project column overwritten with a
            // raw value.
            const qint64 row = f.AddSession(Alpha, March(day, 12), March(day, 13), memo);
            f.Db().Execute(QStringLiteral("UPDATE Sessions SET SessProj = ?1 WHERE SessionNo = ?2"),
                           {project, Value(row)});
        };
        // The number stored as text still counts as Alpha, which gives a3.
        storedProject(14, Value(QString::number(Alpha)), QStringLiteral("a3"));
        // Text that is more than a number names no project, so the row is dropped.
        storedProject(15, Value(QString::number(Alpha) + QStringLiteral(" (old)")),
                      QStringLiteral("no project"));
        // A NULL project also names no project.
        storedProject(18, Value(), QStringLiteral("no project"));
        // The log-on is overwritten with text that cannot be read as a date. No expected list has
        // "bad date", so the row is skipped.
        const qint64 unreadable =
            f.AddSession(Alpha, March(19, 9), March(19, 10), QStringLiteral("bad date"));
        f.Db().Execute(QStringLiteral("UPDATE Sessions SET DateOn = ?1 WHERE SessionNo = ?2"),
                       {Value(QStringLiteral("2026-03-19 xx:00:00")), Value(unreadable)});
    }
};

// What a visit hands out, one text a session: its description, log-on and log-off.
QStringList Visited(SessionsInPeriod& sessions, qint64 projectNo) {
    QStringList seen;
    sessions.ForEach(projectNo, [&](const ReportSession& s) {
        seen << QStringLiteral("%1 %2-%3")
                    .arg(s.Memo.value_or(QStringLiteral("<none>")), s.On.ToIso(),
                         s.Off ? s.Off->ToIso() : QStringLiteral("<open>"));
    });
    return seen;
}

}  // namespace

TEST(SessionsInPeriod, HandsOutEachChosenProjectsSessionsInLogOnOrderInMemoryOrThroughTheWorkingFile) {
    PeriodFile file;
    const QStringList alpha = {
        QStringLiteral("a1 2026-03-10 00:00:00-2026-03-10 00:10:00"),
        QStringLiteral("a2 2026-03-12 09:00:00-2026-03-12 10:00:00"),
        QStringLiteral("a3 2026-03-14 12:00:00-2026-03-14 13:00:00"),
        QStringLiteral("a4 2026-03-20 23:59:59-2026-03-21 00:30:00"),
    };
    const QStringList beta = {
        QStringLiteral("b1 2026-03-15 10:00:00-<open>"),
        QStringLiteral("b2 2026-03-16 10:00:00-2026-03-16 11:00:00"),
        QStringLiteral("<none> 2026-03-17 08:00:00-2026-03-17 09:00:00"),
    };
    // Each budget is paired with whether spilled runs are expected: the default budget keeps every
    // session in memory, and the smaller ones spill.
    const struct {
        qint64 budget;
        bool spills;
    } cases[] = {
        {SessionsInPeriod::DefaultMemoryBudget, false},
        {150, true},  // a few sessions a run
        {1, true},    // every session a run of its own
    };
    for (const auto& c : cases) {
        // The budget appears in any failure message, so the failing case can be told apart.
        SCOPED_TRACE(c.budget);
        // Gamma has sessions, none in the period; 999 names no project; Beta is given twice.
        SessionsInPeriod sessions(file.Fixture->Db(), {file.Beta, file.Gamma, 999, file.Alpha, file.Beta},
                                  March(10, 15), March(20, 8), c.budget);
        // Alpha is visited again after Beta, so visits can come in any order and repeat.
        EXPECT_EQ(Visited(sessions, file.Alpha), alpha);
        EXPECT_EQ(Visited(sessions, file.Beta), beta);
        EXPECT_EQ(Visited(sessions, file.Alpha), alpha) << "a second visit";
        EXPECT_TRUE(Visited(sessions, file.Gamma).isEmpty());
        EXPECT_TRUE(Visited(sessions, 999).isEmpty());
        EXPECT_TRUE(Visited(sessions, file.Delta).isEmpty()) << "a project not chosen";
        // Beta is chosen twice, yet it is counted once: 4 + 3 = 7.
        EXPECT_EQ(sessions.Count(), alpha.size() + beta.size());
        EXPECT_EQ(sessions.SpilledRuns() > 0, c.spills);
    }
}

TEST(SessionsInPeriod, AWorkingFileThatCannotBeMadeIsToldAndTheNextVisitReadsAgainFromTheStart) {
    PeriodFile file;
    // TMPDIR is saved, so it can be restored or unset exactly as it was.
    const bool tempDirSet = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray tempDir = qgetenv("TMPDIR");
    // Pointing TMPDIR at a folder that does not exist makes the working file fail. With a budget
    // of 1, the first visit must spill.
    qputenv("TMPDIR", file.Folder.File(QStringLiteral("no such folder")).toUtf8());
    SessionsInPeriod sessions(file.Fixture->Db(), {file.Alpha, file.Beta}, March(10), March(20), 1);
    try {
        Visited(sessions, file.Alpha);
        ADD_FAILURE() << "no error";
    } catch (const StoreError& error) {
        EXPECT_TRUE(
            error.Message().startsWith(QStringLiteral("The report's working file could not be made: ")))
            << error.Message().toStdString();
    }
    // TMPDIR is restored before the next visits, so the working file can now be made.
    if (tempDirSet) {
        qputenv("TMPDIR", tempDir);
    } else {
        qunsetenv("TMPDIR");
    }
    // The failed visit left nothing half-read: this visit starts again and finds all four Alpha
    // sessions.
    EXPECT_EQ(Visited(sessions, file.Alpha).size(), 4);
    EXPECT_EQ(Visited(sessions, file.Beta).size(), 3);
    EXPECT_EQ(sessions.Count(), 7);
}

TEST(SessionsInPeriod, HandsOutDescriptionsAsStoredBytesOrAsTheTextTheyReadAs) {
    TempFolder folder;
    FixtureBuilder f(folder.File(QStringLiteral("bytes.mdb")));
    const qint64 project = f.AddProject(QStringLiteral("Alpha"), f.AddClient(QStringLiteral("Acme")));
    // The memos are plain ASCII, valid multi-byte UTF-8, a cut-off sequence, a leading byte-order
    // mark, and a NUL inside the text.
    const QByteArray memos[] = {
        "plain",
        "Caf\xC3\xA9 \xF0\x9F\x8E\x89",
        "cut \xC3",
        "\xEF\xBB\xBF"
        "begins with a mark",
        QByteArray("nul\0inside", 10),
    };
    sqlite3* db = f.Db().SharedConnection()->Handle();
    for (int i = 0; i < static_cast<int>(std::size(memos)); ++i) {
        const qint64 row = f.AddSession(project, March(11 + i, 9), March(11 + i, 10));
        sqlite3_stmt* st = nullptr;
        // Binding through SQLite with an explicit length stores every byte, NUL included.
        // SQLITE_STATIC is enough because memos outlives the step.
        sqlite3_prepare_v2(db, "UPDATE Sessions SET Memo = ?1 WHERE SessionNo = ?2", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, memos[i].constData(), static_cast<int>(memos[i].size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, row);
        ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
    }
    for (const qint64 budget : {SessionsInPeriod::DefaultMemoryBudget, qint64{1}}) {
        SCOPED_TRACE(budget);
        SessionsInPeriod sessions(f.Db(), {project}, March(10), March(20), budget);
        std::vector<QByteArray> stored;
        // ForEachStored hands out the memo bytes as stored. ForEach hands out the text that
        // QString::fromUtf8 reads from them.
        sessions.ForEachStored(project,
                               [&](const StoredSession& s) { stored.emplace_back(s.Memo->toByteArray()); });
        QStringList texts;
        sessions.ForEach(project, [&](const ReportSession& s) { texts << *s.Memo; });
        ASSERT_EQ(stored.size(), std::size(memos));
        ASSERT_EQ(texts.size(), std::size(memos));
        for (std::size_t i = 0; i < std::size(memos); ++i) {
            // Comparing as hex makes a byte difference readable in the failure message.
            EXPECT_EQ(stored[i].toHex(' ').toStdString(), memos[i].toHex(' ').toStdString());
            EXPECT_EQ(texts[static_cast<qsizetype>(i)], QString::fromUtf8(memos[i]));
        }
        // Only the budget of 1 is expected to spill.
        EXPECT_EQ(sessions.SpilledRuns() > 0, budget == 1);
    }
}

// The first and last days a stored date can name are reported like any other; a period reaching
// beyond them reports what lies within them.
TEST(SessionsInPeriod, PeriodsAtTheEdgesOfTheStoredYearsReportTheirSessions) {
    TempFolder folder;
    FixtureBuilder f(folder.File(QStringLiteral("edges.mdb")));
    const qint64 project = f.AddProject(QStringLiteral("Alpha"), f.AddClient(QStringLiteral("Acme")));
    // Unlike March, this takes any year, so the edges of the stored range can be reached.
    const auto at = [](int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
        return DateTime::FromParts(year, month, day, hour, minute, second);
    };
    // Year 100 on 1 January is the first day a stored date can name.
    f.AddSession(project, at(100, 1, 1, 9), at(100, 1, 1, 10), QStringLiteral("first day"));
    f.AddSession(project, at(9999, 12, 30, 9), at(9999, 12, 30, 10), QStringLiteral("day before last"));
    // The last second of 9999 has no log-off.
    f.AddSession(project, at(9999, 12, 31, 23, 59, 59), std::nullopt, QStringLiteral("last second"));
    // The periods that start in year 99 or end in year 10000 reach past the stored range and still
    // report the sessions within it.
    const struct {
        DateTime start, end;
        QStringList memos;
    } cases[] = {
        {at(9999, 12, 31), at(9999, 12, 31), {"last second"}},
        {at(9999, 12, 1), at(9999, 12, 31), {"day before last", "last second"}},
        {at(9999, 12, 31), at(10000, 1, 31), {"last second"}},
        {at(100, 1, 1), at(100, 1, 1), {"first day"}},
        {at(99, 12, 1), at(100, 1, 1), {"first day"}},
        {at(99, 1, 1), at(10000, 1, 1), {"first day", "day before last", "last second"}},
        {at(9999, 12, 30), at(9999, 12, 30), {"day before last"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.ToIso().toStdString() + " to " + c.end.ToIso().toStdString());
        // The default budget is used, so only the period's bounds differ between cases.
        SessionsInPeriod sessions(f.Db(), {project}, c.start, c.end);
        QStringList memos;
        // A missing memo becomes an empty string, so that every session is still listed.
        sessions.ForEach(project, [&](const ReportSession& s) { memos << s.Memo.value_or(QString()); });
        EXPECT_EQ(memos, c.memos);
    }
}
