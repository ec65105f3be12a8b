#include <gtest/gtest.h>

#include <QHash>
#include <random>

#include "FixtureBuilder.h"
#include "WindowHarness.h"
#include "db/PeriodOverview.h"
#include "report/ReportExport.h"

namespace {

// A year of a small team's sessions, each a whole number of minutes long from a log-on at any
// second, so the export's minutes are exact; many cross midnight within the year, none the year's
// edges. Among them sessions never logged off and sessions logged off before their log-on, which
// both count as nothing.
struct GeneratedYear : WindowHarness {
    std::vector<qint64> Projects;
    int CrossingMidnight = 0;

    GeneratedYear() {
        const QString path = Path(QStringLiteral("year.mdb"));
        {
            FixtureBuilder f(path);
            std::mt19937_64 random(2025);
            const auto between = [&](qint64 low, qint64 high) {
                return std::uniform_int_distribution<qint64>(low, high)(random);
            };
            for (int c = 0; c < 4; ++c) {
                const qint64 client = f.AddClient(QStringLiteral("Client %1").arg(c));
                for (int p = 0; p < 3; ++p) {
                    Projects.push_back(f.AddProject(QStringLiteral("Project %1.%2").arg(c).arg(p), client));
                }
            }
            const DateTime first = DateTime::FromParts(2025, 1, 1);
            const DateTime last = DateTime::FromParts(2026, 1, 1);
            DateTime on = first + between(0, 3600);
            while (true) {
                const qint64 minutes = between(1, 600);
                const DateTime off = on + minutes * 60;
                if (off >= last) {
                    break;
                }
                const qint64 project = Projects[static_cast<std::size_t>(between(0, 11))];
                const qint64 kind = between(0, 99);
                if (kind == 0) {
                    f.AddSession(project, on, std::nullopt);
                } else if (kind == 1) {
                    f.AddSession(project, on, on + -minutes * 60);
                } else {
                    f.AddSession(project, on, off);
                    CrossingMidnight += off.SerialDay() != on.SerialDay() && off != off.DatePart() ? 1 : 0;
                }
                on = off + between(1, 20 * 3600);
            }
            f.Close();
        }
        Open(path);
    }
};

// "Total for project, 12:34" and "Total for billing period, 1234:05" of the export, in minutes, by
// the project line above ("Project 0.1, Client 0"); the period's under the empty key.
QHash<QString, qint64> ExportTotals(AppState& state, const ReportChoices& choices) {
    QHash<QString, qint64> totals;
    QString project;
    ReportExport::WriteLines(state, choices, QLocale::c(), [&](const QString& line) {
        if (line.startsWith(QLatin1String("Project "))) {
            project = line.section(QLatin1Char(','), 0, 0);
        }
        const QString time = line.section(QStringLiteral(", "), 7, 7);
        const qint64 minutes =
            time.section(u':', 0, 0).toLongLong() * 60 + time.section(u':', 1, 1).toLongLong();
        if (line.contains(QLatin1String("Total for project"))) {
            totals.insert(project, minutes);
        } else if (line.contains(QLatin1String("Total for billing period"))) {
            totals.insert(QString(), minutes);
        }
    });
    return totals;
}

}  // namespace

TEST(OverviewAgainstTheExport, AYearsTotalsAreTheExportsToTheSecondHoweverTheDaysSplitThem) {
    GeneratedYear year;
    ASSERT_GT(year.CrossingMidnight, 20);  // the year splits many sessions at midnight
    for (const qint64 project : year.Projects) {
        year.Choices.SelectedProjects.push_back(static_cast<qint32>(project));
    }
    year.Choices.ReportStartDate = DateTime::FromParts(2025, 1, 1);
    year.Choices.ReportEndDate = DateTime::FromParts(2025, 12, 31);
    const QHash<QString, qint64> exported = ExportTotals(year.State, year.Choices);
    ASSERT_EQ(exported.size(), 13);

    const PeriodOverview overview(*year.State.CurrentDb, year.Choices.ReportStartDate, 365, std::nullopt);
    const PeriodOverview::Table table = overview.At(DateTime::FromParts(2026, 6, 1));
    ASSERT_EQ(table.Projects.size(), 12u);
    for (const OverviewProject& p : table.Projects) {
        EXPECT_EQ(p.Total, exported.value(p.Title, -1) * 60) << p.Title.toStdString();
        qint64 days = 0;
        for (const qint64 seconds : p.Seconds) {
            days += seconds;
        }
        EXPECT_EQ(days, p.Total) << p.Title.toStdString();
    }
    EXPECT_EQ(table.Total, exported.value(QString()) * 60);
    EXPECT_FALSE(overview.Loose().empty());

    // Month by month the overview holds the year's time whole: what a split takes from one month it
    // gives the next.
    qint64 months = 0;
    for (int month = 1; month <= 12; ++month) {
        const DateTime first = DateTime::FromParts(2025, month, 1);
        const DateTime next =
            month == 12 ? DateTime::FromParts(2026, 1, 1) : DateTime::FromParts(2025, month + 1, 1);
        months += PeriodOverview(*year.State.CurrentDb, first,
                                 static_cast<int>((next - first) / DateTime::SecondsPerDay), std::nullopt)
                      .At(next)
                      .Total;
    }
    EXPECT_EQ(months, table.Total);
}
