#include "ManyProjects.h"

#include <algorithm>
#include <map>

ManyProjects::ManyProjects(ReportHarness& h) {
    struct Logged {
        int Project;
        DateTime On;
        QString Memo;
    };
    std::vector<Logged> logged;
    // Every seventh project in turn, on times that jump back and forth across 27 February to
    // 3 April.
    const DateTime first = DateTime::FromParts(2026, 2, 27);
    for (int i = 0; i < 240; ++i) {
        logged.push_back(
            {(i * 7) % 30, first + qint64{(i * 37) % 240} * 12600, QStringLiteral("s%1").arg(i)});
    }
    // The quiet project: a session the day before the period and one at the midnight after it.
    logged.push_back({30, At(2, 28, 9), QStringLiteral("quiet before")});
    logged.push_back({30, DateTime::FromParts(2026, 4, 1), QStringLiteral("quiet after")});

    std::vector<qint64> numbers;
    std::vector<QString> titles;
    h.OpenWith([&](FixtureBuilder& f) {
        const qint64 client = f.AddClient(QStringLiteral("Acme"));
        for (int p = 0; p <= 30; ++p) {
            titles.push_back(p < 30 ? QStringLiteral("P%1").arg(p, 2, 10, QLatin1Char('0'))
                                    : QStringLiteral("Quiet"));
            numbers.push_back(f.AddProject(titles.back(), client));
        }
        for (const Logged& s : logged) {
            f.AddSession(numbers[static_cast<std::size_t>(s.Project)], s.On, s.On + 1800, s.Memo);
        }
    });

    // Downwards from P29, leaving out every fifth project, with the quiet one in the middle.
    std::vector<int> chosen;
    for (int p = 29; p >= 0; --p) {
        if (p % 5 != 0) {
            chosen.push_back(p);
        }
        if (p == 15) {
            chosen.push_back(30);
        }
    }
    std::sort(logged.begin(), logged.end(), [](const Logged& a, const Logged& b) { return a.On < b.On; });
    h.State.SelectedProjects.clear();
    for (const int p : chosen) {
        Chosen c{numbers[static_cast<std::size_t>(p)], titles[static_cast<std::size_t>(p)], {}};
        for (const Logged& s : logged) {
            if (s.Project == p && s.On >= At(3, 1) && s.On < DateTime::FromParts(2026, 4, 1)) {
                c.Memos << s.Memo;
            }
        }
        Report.push_back(c);
        h.State.SelectedProjects.push_back(static_cast<qint32>(c.ProjectNo));
    }
    h.State.SelectedProjectCount = static_cast<qint16>(Report.size() - 1);
}
