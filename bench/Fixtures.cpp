/*
 * Fills a newly made database with clients, projects and work sessions, all drawn from one seeded
 * engine, so the same FixtureSizes always give the same rows. GenerateDatabase works in a fixed
 * order: it makes and opens the file and adds the placeholder client. It then adds clients, then
 * projects linked to client numbers, then sessions linked to project numbers through
 * ProjectPicker. Sessions come either from dense team days or from sparse days that SessionsPerDay
 * and WorkingDays plan and AddDay writes.
 */
#include "Fixtures.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "FixtureText.h"
#include "db/DatabaseCheck.h"
#include "db/DatabaseFiles.h"
#include "db/StoreError.h"
#include "db/Workspace.h"

namespace {

// Sessions per transaction; dense mode commits on the day that crosses each multiple of this.
constexpr qint64 kRowsPerTransaction = 10000;

int Between(std::mt19937_64& random, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
}

// Serial day 0 (30 December 1899) was a Saturday.
bool IsWeekday(qint64 serialDay) {
    // The second modulo keeps day -1 and earlier in 0 to 6: ((-1 % 7) + 7) % 7 = 6, a Friday.
    const qint64 weekday = ((serialDay % 7) + 7) % 7;  // 0 Saturday, 1 Sunday, 2 Monday …
    return weekday >= 2;
}

// How many sessions each working day has, one to four, adding up to `sessions`.
std::vector<int> SessionsPerDay(std::mt19937_64& random, qint64 sessions) {
    // The index is the session count: zero never comes up, and 1, 2, 3 or 4 come up 20, 35, 30 and
    // 15 times in 100. The last day takes only what is left: for 5 sessions, draws of 3 then 4
    // give {3, 2}. Zero sessions give an empty plan.
    std::discrete_distribution<int> perDay({0, 20, 35, 30, 15});
    std::vector<int> days;
    for (qint64 left = sessions; left > 0;) {
        const int count = static_cast<int>(std::min<qint64>(perDay(random), left));
        days.push_back(count);
        left -= count;
    }
    return days;
}

// The working days that end on `last`: weekdays, less a day off now and then, in time order.
std::vector<qint64> WorkingDays(std::mt19937_64& random, std::size_t count, DateTime last) {
    // Walks backwards, skipping weekends and about one weekday in 25, until count days are found;
    // reversing puts them oldest first so days[d] pairs with perDay[d].
    std::vector<qint64> days;
    days.reserve(count);
    for (qint64 day = last.SerialDay(); days.size() < count; --day) {
        if (IsWeekday(day) && Between(random, 0, 24) != 0) {
            days.push_back(day);
        }
    }
    std::reverse(days.begin(), days.end());
    return days;
}

// Picks the project each session is booked to: people stay on one project for a while, and some
// projects take far more time than others.
class ProjectPicker {
  public:
    // Project i starts with weight 1/(i+1)^0.8 (1, about 0.57, about 0.42, …); shuffling moves the
    // busy projects away from the first rows added.
    ProjectPicker(std::mt19937_64& random, const std::vector<qint64>& projects)
        : random_(random), projects_(projects) {
        std::vector<double> weights(projects.size());
        for (std::size_t i = 0; i < weights.size(); ++i) {
            weights[i] = 1.0 / std::pow(static_cast<double>(i + 1), 0.8);
        }
        std::shuffle(weights.begin(), weights.end(), random_);
        popularity_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
        current_ = popularity_(random_);
    }

    qint64 Next() {
        // Four draws in ten (6 to 9) pick afresh by popularity, possibly the same project; the
        // rest repeat it, giving runs on one project.
        if (Between(random_, 0, 9) >= 6) {
            current_ = popularity_(random_);
        }
        return projects_[current_];
    }

  private:
    // Both references must outlive the picker.
    std::mt19937_64& random_;
    const std::vector<qint64>& projects_;
    std::discrete_distribution<std::size_t> popularity_;
    std::size_t current_ = 0;
};

// numbers[i] holds the LastModified value read after names[i] was written, so AddProjects can link
// by index.
std::vector<qint64> AddClients(Database& db, TableRecordset& clients, const std::vector<QString>& names) {
    std::vector<qint64> numbers;
    Database::Transaction batch(db);
    for (const QString& name : names) {
        clients.AddNew();
        clients.SetField(QStringLiteral("Client"), name);
        clients.Update();
        numbers.push_back(clients.LastModified());
    }
    batch.Commit();
    return numbers;
}

// Every client gets at least one project while there are enough; the rest go to clients at random.
std::vector<qint64> AddProjects(Database& db, TableRecordset& projects, std::mt19937_64& random,
                                FixtureText& text, const std::vector<qint64>& clientNos,
                                const std::vector<QString>& clientNames, int count) {
    std::vector<qint64> numbers;
    QSet<QString> taken;  // lower case: titles are compared without regard to case
    Database::Transaction batch(db);
    for (int i = 0; i < count; ++i) {
        // Project i goes to client i while i is below the client count; later projects go to
        // clients at random, and with fewer projects than clients some clients get none.
        const std::size_t client =
            i < static_cast<int>(clientNos.size())
                ? static_cast<std::size_t>(i)
                : static_cast<std::size_t>(Between(random, 0, static_cast<int>(clientNos.size()) - 1));
        QString title = text.ProjectTitle(clientNames[client]);
        // Titles that clash in any case, or equal kNoProjectAllocated, are redrawn; from the 21st
        // try a title is cut to 40 characters and tagged " #" with the project's index.
        for (int attempt = 0; taken.contains(title.toLower()) || title == kNoProjectAllocated; ++attempt) {
            title = attempt < 20
                        ? text.ProjectTitle(clientNames[client])
                        : text.ProjectTitle(clientNames[client]).left(40) + QStringLiteral(" #%1").arg(i);
        }
        taken.insert(title.toLower());
        projects.AddNew();
        projects.SetField(QStringLiteral("ProjTitle"), title);
        projects.SetField(QStringLiteral("ProjClient"), clientNos[client]);
        projects.Update();
        numbers.push_back(projects.LastModified());
    }
    batch.Commit();
    return numbers;
}

// One working day's sessions, one after another from the morning on. A session lasts ten minutes
// to four hours; the more sessions in a day, the shorter each, so the day ends before midnight.
void AddDay(TableRecordset& sessions, std::mt19937_64& random, FixtureText& text, ProjectPicker& projects,
            qint64 serialDay, int count, FixtureSummary& summary) {
    // One or two sessions may each last 240 minutes, three 200, four 150; count is at least 1,
    // since SessionsPerDay never plans an empty day.
    const int longest = std::min(240, 600 / count);  // minutes
    DateTime on = DateTime::FromSerialDay(serialDay) + 7 * 3600 + 30 * 60 + Between(random, 0, 2 * 3600);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        const double skew = std::pow(unit(random), 1.6);  // short sessions are the common ones
        // For four sessions the longest is 600 + 140·60 + 59 = 9059 s; from a 9:30 start with
        // three 46-minute gaps the day ends by about 21:52.
        const qint64 length = 600 + static_cast<qint64>(skew * (longest - 10) * 60) + Between(random, 0, 59);
        const DateTime off = on + length;
        sessions.AddNew();
        sessions.SetField(QStringLiteral("SessProj"), projects.Next());
        sessions.SetField(QStringLiteral("DateOn"), on);
        sessions.SetField(QStringLiteral("DateOff"), off);
        sessions.SetField(QStringLiteral("Memo"), text.SessionMemo());
        sessions.Update();
        // FirstDateOn is set once for the whole run, LastDateOn by every session.
        if (summary.Sessions == 0) {
            summary.FirstDateOn = on;
        }
        summary.LastDateOn = on;
        ++summary.Sessions;
        // A 1 to 46 minute gap, so one day's sessions never overlap.
        on = off + 60 + Between(random, 0, 45 * 60);
    }
}

// A team's working day: PerDay sessions starting one after another through the day, each ten
// minutes to four hours long (they overlap, as several people work at once).
void AddTeamDay(TableRecordset& sessions, std::mt19937_64& random, FixtureText& text, ProjectPicker& projects,
                qint64 serialDay, int count, FixtureSummary& summary) {
    // Ten hours from 7:00 are split into count slots, each session starting at a random second of
    // its own: 77 a day gives 467 s slots. The floor of 1 keeps the Between range valid.
    const qint64 spacing = std::max<qint64>(1, 10 * 3600 / count);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        const DateTime on = DateTime::FromSerialDay(serialDay) + 7 * 3600 + i * spacing +
                            Between(random, 0, static_cast<int>(spacing - 1));
        const qint64 length = 600 + static_cast<qint64>(std::pow(unit(random), 1.6) * 230 * 60);
        sessions.AddNew();
        sessions.SetField(QStringLiteral("SessProj"), projects.Next());
        sessions.SetField(QStringLiteral("DateOn"), on);
        sessions.SetField(QStringLiteral("DateOff"), on + length);
        sessions.SetField(QStringLiteral("Memo"), text.SessionMemo());
        sessions.Update();
        if (summary.Sessions == 0) {
            summary.FirstDateOn = on;
        }
        summary.LastDateOn = on;
        ++summary.Sessions;
    }
}

}  // namespace

FixtureSummary GenerateDatabase(const QString& path, const FixtureSizes& sizes) {
    // Zero sessions is allowed and gives clients and projects only.
    if (sizes.Clients < 1 || sizes.Projects < 1 || sizes.Sessions < 0) {
        throw StoreError(3000, QStringLiteral("A database needs at least one client and one project."));
    }
    if (const qint64 error = CreateNewDatabase(path); error != 0) {
        throw StoreError(static_cast<int>(error),
                         QStringLiteral("The database %1 could not be made.").arg(path));
    }
    std::unique_ptr<Database> db = Workspace::OpenDatabase(path);
    auto projects = OpenProjectsTable(*db);
    auto clients = OpenClientsTable(*db);
    auto sessions = OpenSessionsTable(*db);
    // The placeholder goes in first, which is why CompanyNames refuses "No Client" and the
    // summary's client count includes it.
    DatabaseCheck(*db, *clients, *projects, sessions.get()).EnsurePlaceholderClient();

    // One engine feeds every later step, so call order fixes what a seed produces.
    std::mt19937_64 random(sizes.Seed);
    FixtureText text(random);
    const std::vector<QString> clientNames = text.CompanyNames(sizes.Clients);
    const std::vector<qint64> clientNos = AddClients(*db, *clients, clientNames);
    const std::vector<qint64> projectNos =
        AddProjects(*db, *projects, random, text, clientNos, clientNames, sizes.Projects);

    FixtureSummary summary;
    ProjectPicker picker(random, projectNos);
    if (sizes.PerDay > 0) {
        std::optional<Database::Transaction> batch;
        for (qint64 day = sizes.DenseFrom.SerialDay(); day <= sizes.DenseTo.SerialDay(); ++day) {
            if (!IsWeekday(day)) {
                continue;
            }
            if (!batch) {
                batch.emplace(*db);
            }
            AddTeamDay(*sessions, random, text, picker, day, sizes.PerDay, summary);
            // The remainder drops below PerDay only on the day a multiple is crossed: at 77 a day,
            // 10010 sessions after 130 days leaves 10.
            if (summary.Sessions % kRowsPerTransaction < static_cast<qint64>(sizes.PerDay)) {
                batch->Commit();
                batch.reset();
            }
        }
        if (batch) {
            batch->Commit();
        }
    }
    // In dense mode the plan is empty, so the sparse loop writes nothing.
    const std::vector<int> perDay = SessionsPerDay(random, sizes.PerDay > 0 ? 0 : sizes.Sessions);
    const std::vector<qint64> days = WorkingDays(random, perDay.size(), DateTime::FromParts(2025, 6, 27));
    std::optional<Database::Transaction> batch;
    qint64 inBatch = 0;
    for (std::size_t d = 0; d < days.size(); ++d) {
        if (!batch) {
            batch.emplace(*db);
        }
        AddDay(*sessions, random, text, picker, days[d], perDay[d], summary);
        inBatch += perDay[d];
        if (inBatch >= kRowsPerTransaction) {
            batch->Commit();
            batch.reset();
            inBatch = 0;
        }
    }
    if (batch) {
        batch->Commit();
    }
    summary.Clients = clients->RecordCount();
    summary.Projects = projects->RecordCount();
    // The recordsets are released so none is open when Close runs.
    sessions.reset();
    projects.reset();
    clients.reset();
    db->Close();
    return summary;
}
