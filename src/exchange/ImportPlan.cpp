/*
 * Turns records read from another program into a plan, then carries the plan out. PlanImport feeds
 * each record to a Planner, which decides for every session whether it is new, already present or
 * refused. The Planner also collects the clients and projects those sessions need, once per name
 * key, and notes whether each is already stored. Planning reads the database but writes nothing.
 * ApplyImport later adds the new clients, then the new projects, then the new sessions, and
 * finally changes the endings of sessions whose differences were chosen. All of this happens
 * inside one undo step, committed at the end.
 */
#include "ImportPlan.h"

#include <QCoreApplication>
#include <QHash>
#include <unordered_map>

#include "db/Catalogue.h"
#include "db/Database.h"
#include "db/NameRules.h"
#include "db/Schema.h"
#include "db/SessionEnding.h"
#include "db/SessionLog.h"
#include "db/UndoStep.h"

namespace {

constexpr qsizetype kLongestName = 50;

// The plan as it is built: the clients and projects it names, found by their name's key.
class Planner {
  public:
    explicit Planner(Database& db) : db_(db) {}

    void Add(const ImportRecord& record);
    ImportPlan Take() { return std::move(plan_); }

  private:
    // Where a project sits in plan_.Projects, and its database number, for use in the duplicate
    // check in Add.
    struct KnownProject {
        std::size_t index;  // in plan_.Projects
        qint64 number;      // in the database; 0 for a new one
    };
    // The record that first claimed a log-on second in this import, with its project's key, so
    // later records starting in the same second can be sorted out.
    struct TakenSecond {
        int line;
        QString projectKey;
    };

    QString Refusal(const ImportRecord& record, const QString& client, const QString& project) const;
    const KnownProject& ProjectOf(const QString& title, const QString& client);
    void NeedClient(const QString& name);

    Database& db_;
    ImportPlan plan_;
    // Both maps are keyed by NameKey, so names that give the same key share one entry.
    QHash<QString, KnownProject> projects_;
    QHash<QString, std::size_t> clients_;
    std::unordered_map<qint64, TakenSecond> seconds_;  // log-ons this plan adds
};

// The checks run in a fixed order and the first reason found is returned. An empty string means
// the record may be planned. A running record is refused even if it has an end time. Name lengths
// are measured on the names exactly as Add passes them in.
QString Planner::Refusal(const ImportRecord& record, const QString& client, const QString& project) const {
    if (!record.On) {
        return ImportText::tr("It has no start.");
    }
    if (record.Running) {
        return ImportText::tr("It is still running in the other program.");
    }
    if (!record.Off) {
        return ImportText::tr("It has no end.");
    }
    if (*record.Off < *record.On) {
        return ImportText::tr("It ends before it starts.");
    }
    if (client.size() > kLongestName) {
        return ImportText::tr("The client's name is longer than %1 characters.").arg(kLongestName);
    }
    if (project.size() > kLongestName) {
        return ImportText::tr("The project's name is longer than %1 characters.").arg(kLongestName);
    }
    return QString();
}

void Planner::NeedClient(const QString& name) {
    const QString key = NameKey(name);
    if (clients_.contains(key)) {
        return;
    }
    ImportPlan::Client client{name, ImportPlan::Fate::New};
    // A client that is already stored takes the name ClientName returns for it, if any; otherwise
    // the imported spelling is kept.
    if (const auto number = Catalogue::ClientNumber(db_, name)) {
        client = {Catalogue::ClientName(db_, *number).value_or(name), ImportPlan::Fate::Present};
    }
    // The index is taken before the push, so it is the position of the new entry.
    clients_.insert(key, plan_.Clients.size());
    plan_.Clients.push_back(client);
}

// The result is cached by the title's key. Later records for the same project reuse the first
// decision, even when they name another client.
const Planner::KnownProject& Planner::ProjectOf(const QString& title, const QString& client) {
    const QString key = NameKey(title);
    const auto found = projects_.constFind(key);
    if (found != projects_.constEnd()) {
        return *found;
    }
    ImportPlan::Project project{title, client, ImportPlan::Fate::New, std::nullopt};
    qint64 number = 0;
    // An existing project stays under its stored client. When the record names a different client,
    // and not kNoClient, StaysUnder keeps the stored client's name. ApplyImport adds no present
    // project, so the project is not moved.
    if (const auto stored = Catalogue::ProjectNumber(db_, title)) {
        number = *stored;
        project.Title = Catalogue::ProjectTitle(db_, number).value_or(title);
        project.State = ImportPlan::Fate::Present;
        const auto clientNo = Catalogue::ProjectClient(db_, number);
        project.Client = clientNo ? Catalogue::ClientName(db_, *clientNo).value_or(QString()) : QString();
        if (!SameName(project.Client, client) && !SameName(client, kNoClient)) {
            project.StaysUnder = project.Client;
        }
    } else {
        // Only a new project makes its client needed. The project then takes the client's name
        // exactly as already settled in plan_.Clients.
        NeedClient(client);
        project.Client = plan_.Clients[clients_.value(NameKey(client))].Name;
    }
    plan_.Projects.push_back(project);
    // The returned reference points into projects_. Add reads it before anything else is inserted
    // into projects_.
    return *projects_.insert(key, KnownProject{plan_.Projects.size() - 1, number});
}

void Planner::Add(const ImportRecord& record) {
    // An entry without a project goes to the placeholder, which stands under "No Client" as everywhere.
    const bool noProject = record.Project.trimmed().isEmpty();
    // With no project, the record goes under the placeholder project and kNoClient, even if it
    // names a client.
    const QString title = noProject ? kNoProjectAllocated : NameAsKept(record.Project);
    const QString client =
        noProject || record.Client.trimmed().isEmpty() ? kNoClient : NameAsKept(record.Client);
    ImportPlan::Session session;
    session.Line = record.Line;
    session.Project = title;
    session.On = record.On;
    session.Off = record.Off;
    session.Description = record.Description;
    // A refused record still goes into the plan with its reason, but it adds no client or project.
    session.Reason = Refusal(record, client, title);
    if (!session.Reason.isEmpty()) {
        session.State = ImportPlan::Fate::Refused;
        plan_.Sessions.push_back(std::move(session));
        return;
    }
    const KnownProject& project = ProjectOf(title, client);
    session.Project = plan_.Projects[project.index].Title;
    const QString projectKey = NameKey(title);
    // Duplicates are matched on whole seconds of log-on: first against earlier records in this
    // import, then against the database.
    const qint64 second = record.On->Seconds();
    // Within this import, the same second and the same project is a repeat, marked present and
    // added once. A different project is refused, naming the first record's line.
    if (const auto taken = seconds_.find(second); taken != seconds_.end()) {
        if (taken->second.projectKey == projectKey) {
            session.State = ImportPlan::Fate::Present;
        } else {
            session.State = ImportPlan::Fate::Refused;
            session.Reason =
                ImportText::tr("The entry on line %1 starts in the same second.").arg(taken->second.line);
        }
    } else if (const auto stored = SessionEndingAt(db_, *record.On)) {
        if (project.number != 0 && stored->ProjectNo == project.number) {
            session.State = ImportPlan::Fate::Present;
            // Same log-on and project but a different end or kept description: the session stays
            // present, and the difference is recorded with TakeImported false. ApplyImport acts on
            // it only once TakeImported is true.
            if (stored->Off &&
                (*stored->Off != *record.Off || SessionLog::KeptDescription(stored->Description) !=
                                                    SessionLog::KeptDescription(record.Description))) {
                session.Differs = ImportPlan::Session::Difference{*stored->Off, stored->Description, false};
            }
        } else {
            session.State = ImportPlan::Fate::Refused;
            session.Reason = ImportText::tr("A session of the database already starts in that second (%1).")
                                 .arg(record.On->ToIso());
        }
    } else {
        // Only sessions to be added claim their second. A later record with a second already in
        // the database meets the database check again instead.
        seconds_.emplace(second, TakenSecond{record.Line, projectKey});
    }
    plan_.Sessions.push_back(std::move(session));
}

}  // namespace

int ImportPlan::SessionsWith(Fate fate) const {
    return static_cast<int>(std::count_if(Sessions.cbegin(), Sessions.cend(),
                                          [fate](const Session& s) { return s.State == fate; }));
}

// Counts every recorded difference, whether or not it is to be taken.
int ImportPlan::Differences() const {
    return static_cast<int>(std::count_if(Sessions.cbegin(), Sessions.cend(),
                                          [](const Session& s) { return s.Differs.has_value(); }));
}

ImportPlan PlanImport(Database& db, const std::vector<ImportRecord>& records) {
    Planner planner(db);
    for (const ImportRecord& record : records) {
        planner.Add(record);
    }
    return planner.Take();
}

ImportDone ApplyImport(Database& db, const ImportPlan& plan) {
    ImportDone done;
    // One step of the undo journal, whatever it adds.
    UndoStep change(*db.SharedConnection(), UndoKind::Import);
    // Holds only the clients added here, by name key. A present client is missing from it, so the
    // lookup below falls back to the database.
    QHash<QString, qint64> clients;
    for (const ImportPlan::Client& client : plan.Clients) {
        if (client.State == ImportPlan::Fate::New) {
            clients.insert(NameKey(client.Name), Catalogue::AddClient(db, client.Name));
            ++done.Clients;
        }
    }
    QHash<QString, qint64> projects;
    for (const ImportPlan::Project& project : plan.Projects) {
        if (project.State != ImportPlan::Fate::New) {
            continue;
        }
        const QString clientKey = NameKey(project.Client);
        qint64 clientNo = clients.value(clientKey);
        // A 0 here means the client was not added by this import. It is then searched for by name,
        // and if it is gone too, the kNoClient entry is used.
        if (clientNo == 0) {
            clientNo = Catalogue::ClientNumber(db, project.Client).value_or(0);
        }
        if (clientNo == 0) {
            clientNo = Catalogue::EnsureNoClient(db);  // the client went since the plan was made
        }
        projects.insert(NameKey(project.Title), Catalogue::AddProject(db, project.Title, clientNo));
        ++done.Projects;
    }
    for (const ImportPlan::Session& session : plan.Sessions) {
        if (session.State != ImportPlan::Fate::New) {
            continue;
        }
        const QString key = NameKey(session.Project);
        // A session's project is first looked for among the projects added above. Otherwise it is
        // looked up in the database again, and added by title alone if the database no longer has
        // it.
        auto project = projects.constFind(key);
        if (project == projects.constEnd()) {
            const auto stored = Catalogue::ProjectNumber(db, session.Project);
            project = projects.insert(key, stored ? *stored : Catalogue::AddProject(db, session.Project));
        }
        SessionLog::AddFinished(db, *project, *session.On, *session.Off, session.Description);
        ++done.Sessions;
    }
    // Only chosen differences with both times are applied, and only after all additions are done.
    for (const ImportPlan::Session& session : plan.Sessions) {
        if (!session.Differs || !session.Differs->TakeImported || !session.On || !session.Off) {
            continue;
        }
        // Found again by its log-on: the session the plan compared, if it is still there as it was.
        const auto stored = SessionEndingAt(db, *session.On);
        const auto projectNo = Catalogue::ProjectNumber(db, session.Project);
        // The ending changes only if the stored session still belongs to the planned project. The
        // count rises only when ChangeSessionEnding reports success.
        if (stored && projectNo && stored->ProjectNo == *projectNo &&
            ChangeSessionEnding(db, stored->SessionNo, *session.Off, session.Description)) {
            ++done.Changed;
        }
    }
    // The undo label counts added sessions only, not clients, projects or changed endings. One
    // session gives "Import of a session"; 0 or 3 use the plural form.
    change.Commit(
        done.Sessions == 1
            ? QCoreApplication::translate("ImportPlan", "Import of a session")
            : QCoreApplication::translate("ImportPlan", "Import of %1 sessions").arg(done.Sessions));
    return done;
}
