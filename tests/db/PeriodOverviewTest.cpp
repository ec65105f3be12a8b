/*
 * Tests PeriodOverview, which reads a database's sessions for a run of days and, through At(now),
 * gives each project's seconds per day, its total and the day totals. Sessions it cannot count are
 * listed through Loose(). Sessions are split at midnights and clipped to the period. A running
 * session is counted up to the time asked, and its stored log-off is ignored. Render and
 * RenderLoose flatten the results to one string each so that every case compares text. WeekFile
 * builds the two clients and three projects that the cases add sessions to.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "FixtureBuilder.h"
#include "TempFolder.h"
#include "db/Catalogue.h"
#include "db/PeriodOverview.h"

namespace {

// Builds a time in December 2026; only the day is required, and the time of day defaults to
// midnight.
DateTime Dec(int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTime::FromParts(2026, 12, day, hour, minute, second);
}

// The table as lines "Client/Title: seconds of each day = total", then "all: ... = total".
QString Render(const PeriodOverview::Table& table) {
    // A project with no counted seconds has no line at all, so a week with nothing in it renders
    // only the "all" line.
    QStringList lines;
    const auto figures = [](const std::vector<qint64>& days, qint64 total) {
        QStringList parts;
        for (const qint64 seconds : days) {
            parts << QString::number(seconds);
        }
        return parts.join(u' ') + QStringLiteral(" = ") + QString::number(total);
    };
    for (const OverviewProject& p : table.Projects) {
        lines << p.Client + u'/' + p.Title + QStringLiteral(": ") + figures(p.Seconds, p.Total);
    }
    lines << QStringLiteral("all: ") + figures(table.DayTotals, table.Total);
    return lines.join(u'\n');
}

QString RenderLoose(const PeriodOverview& overview) {
    QStringList lines;
    for (const LooseSession& s : overview.Loose()) {
        // A loose session with no log-off shows "open" in place of its log-off.
        lines << s.Title + u' ' + s.On.ToIso() + u' ' + (s.Off ? s.Off->ToIso() : QStringLiteral("open"));
    }
    return lines.join(u'\n');
}

// Two clients with projects; the week shown is 14 to 20 December 2026, seven days from a Monday.
struct WeekFile {
    // Members initialise in declaration order: the folder before the fixture that writes into it,
    // and clients before the projects that need their numbers.
    TempFolder Folder;
    FixtureBuilder Fixture{Folder.File(QStringLiteral("week.mdb"))};
    qint64 Acme = Fixture.AddClient(QStringLiteral("Acme"));
    qint64 Zeta = Fixture.AddClient(QStringLiteral("Zeta"));
    qint64 Garden = Fixture.AddProject(QStringLiteral("Garden"), Acme);
    qint64 Roof = Fixture.AddProject(QStringLiteral("Roof"), Zeta);
    qint64 Attic = Fixture.AddProject(QStringLiteral("Attic"), Zeta);
};

struct Session {
    const char* project;  // "Garden", "Roof" or "Attic"
    DateTime on;
    std::optional<DateTime> off;
};

}  // namespace

TEST(PeriodOverview, CountsEachSessionOnTheDaysItFallsOnAsTheWallClockSplitsThem) {
    const struct {
        const char* what;
        std::vector<Session> sessions;
        std::optional<DateTime> runningOn;  // a session of Roof's, logging
        DateTime now;
        const char* table;
        const char* loose;
    } cases[] = {
        {"a session within a day, the other days empty",
         {{"Garden", Dec(15, 9), Dec(15, 10, 0, 7)}},
         std::nullopt,
         Dec(21),
         "Acme/Garden: 0 3607 0 0 0 0 0 = 3607\nall: 0 3607 0 0 0 0 0 = 3607",
         ""},
        {"past midnight: each day its part",
         {{"Garden", Dec(16, 23, 30), Dec(17, 0, 15, 1)}},
         std::nullopt,
         Dec(21),
         "Acme/Garden: 0 0 1800 901 0 0 0 = 2701\nall: 0 0 1800 901 0 0 0 = 2701",
         ""},
        {"across the week's edges: only the parts inside",
         {{"Garden", Dec(13, 23), Dec(14, 1)}, {"Roof", Dec(20, 23, 59), Dec(21, 3)}},
         std::nullopt,
         Dec(22),
         "Acme/Garden: 3600 0 0 0 0 0 0 = 3600\nZeta/Roof: 0 0 0 0 0 0 60 = 60\nall: 3600 0 0 0 0 0 60 = "
         "3660",
         ""},
        {"the running session up to now, over midnight, its stored log-off passed over",
         {{"Roof", Dec(18, 22), Dec(18, 22, 5)}, {"Garden", Dec(18, 9), Dec(18, 9, 0, 1)}},
         Dec(18, 22),
         Dec(19, 0, 20, 30),
         "Acme/Garden: 0 0 0 0 1 0 0 = 1\nZeta/Roof: 0 0 0 0 7200 1230 0 = 8430\nall: 0 0 0 0 7201 1230 0 = "
         "8431",
         ""},
        {"the running session begun a second ago has its row",
         {{"Roof", Dec(18, 22), std::nullopt}},
         Dec(18, 22),
         Dec(18, 22),
         "Zeta/Roof: 0 0 0 0 0 0 0 = 0\nall: 0 0 0 0 0 0 0 = 0",
         ""},
        {"never logged off, or logged off before its log-on: nothing, and told apart",
         {{"Garden", Dec(15, 9), std::nullopt},
          {"Attic", Dec(14, 8), Dec(14, 7)},
          {"Attic", Dec(16, 8), Dec(16, 9)},
          {"Garden", Dec(10, 9), std::nullopt}},
         std::nullopt,
         Dec(21),
         "Zeta/Attic: 0 0 3600 0 0 0 0 = 3600\nall: 0 0 3600 0 0 0 0 = 3600",
         "Attic 2026-12-14 08:00:00 2026-12-14 07:00:00\nGarden 2026-12-15 09:00:00 open"},
        {"nothing in the week",
         {{"Garden", Dec(7, 9), Dec(7, 10)}, {"Garden", Dec(21), Dec(21, 1)}},
         std::nullopt,
         Dec(21),
         "all: 0 0 0 0 0 0 0 = 0",
         ""},
        {"begun days before the week and logged off in it",
         {{"Attic", Dec(1, 12), Dec(14, 0, 0, 9)}},
         std::nullopt,
         Dec(21),
         "Zeta/Attic: 9 0 0 0 0 0 0 = 9\nall: 9 0 0 0 0 0 0 = 9",
         ""},
        {"begun more than the days looked back before the week: not looked for",
         {{"Attic", DateTime::FromParts(2026, 11, 12, 23), Dec(14, 1)}},
         std::nullopt,
         Dec(21),
         "all: 0 0 0 0 0 0 0 = 0",
         ""},
    };
    for (const auto& c : cases) {
        // A fresh file for each case, so sessions from one case never reach another.
        WeekFile file;
        const auto projectOf = [&](const char* title) {
            // Any name other than Garden or Roof maps to Attic.
            return QLatin1String(title) == QLatin1String("Garden") ? file.Garden
                   : QLatin1String(title) == QLatin1String("Roof") ? file.Roof
                                                                   : file.Attic;
        };
        for (const Session& s : c.sessions) {
            file.Fixture.AddSession(projectOf(s.project), s.on, s.off);
        }
        std::optional<RunningSession> running;
        if (c.runningOn) {
            // The running session always belongs to Roof, so its log-on must match a Roof session
            // that the case stores.
            running = RunningSession{*c.runningOn, file.Roof};
        }
        // The period is the seven days from midnight on 14 December.
        const PeriodOverview overview(file.Fixture.Db(), Dec(14), 7, running);
        EXPECT_EQ(Render(overview.At(c.now)).toStdString(), c.table) << c.what;
        EXPECT_EQ(RenderLoose(overview).toStdString(), c.loose) << c.what;
    }
}

// The running session ticks on without the period being read again.
TEST(PeriodOverview, TheRunningSessionCountsUpToTheTimeAsked) {
    WeekFile file;
    file.Fixture.AddSession(file.Roof, Dec(16, 9), std::nullopt);
    const PeriodOverview overview(file.Fixture.Db(), Dec(14), 7, RunningSession{Dec(16, 9), file.Roof});
    // The same object, asked at two times: 09:00 to 09:01 gives 60 seconds, and to 10:01:01 gives
    // 3661. The open session is the running one, so it is not loose.
    EXPECT_EQ(overview.At(Dec(16, 9, 1)).Total, 60);
    EXPECT_EQ(overview.At(Dec(16, 10, 1, 1)).Total, 3661);
    EXPECT_TRUE(overview.Loose().empty());
}

// History is not kept: a project moved to another client during the period stands, all its time
// with it, under the client it has now; its old client keeps no row of it.
TEST(PeriodOverview, AProjectMovedBetweenClientsStandsUnderItsPresentClientForTheWholePeriod) {
    WeekFile file;
    file.Fixture.AddSession(file.Garden, Dec(14, 9), Dec(14, 10));
    file.Fixture.AddSession(file.Roof, Dec(15, 9), Dec(15, 9, 30));
    Catalogue::MoveProjectToClient(file.Fixture.Db(), file.Garden, file.Zeta);
    file.Fixture.AddSession(file.Garden, Dec(16, 9), Dec(16, 11));
    const PeriodOverview overview(file.Fixture.Db(), Dec(14), 7, std::nullopt);
    // Garden's hour on the 14th and two hours on the 16th both stand under Zeta: 3600 + 7200 =
    // 10800.
    EXPECT_EQ(Render(overview.At(Dec(21))).toStdString(),
              "Zeta/Garden: 3600 0 7200 0 0 0 0 = 10800\nZeta/Roof: 0 1800 0 0 0 0 0 = 1800\n"
              "all: 3600 1800 7200 0 0 0 0 = 12600");
}

TEST(PeriodOverview, AProjectWhoseClientIsGoneStandsUnderNoClient) {
    WeekFile file;
    // No client 999 is added, so the project's client number leads nowhere and the row is headed
    // "No Client".
    const qint64 orphan = file.Fixture.AddProject(QStringLiteral("Orphan"), 999);
    file.Fixture.AddSession(orphan, Dec(20, 9), Dec(20, 9, 0, 30));
    const PeriodOverview overview(file.Fixture.Db(), Dec(14), 7, std::nullopt);
    EXPECT_EQ(Render(overview.At(Dec(21))).toStdString(),
              "No Client/Orphan: 0 0 0 0 0 0 30 = 30\nall: 0 0 0 0 0 0 30 = 30");
}
