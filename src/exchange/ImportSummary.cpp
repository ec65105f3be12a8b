/*
 * Puts an import plan and its result into translatable sentences. It gives client and project
 * counts by fate, session counts through the plan's own counters, a line about differing sessions
 * when there are any, and one line for each project that stays under a client other than the
 * file's.
 */
#include "ImportSummary.h"

#include <algorithm>

namespace {

// Counts the items of a plan list whose State equals `fate`; used for clients and projects.
template <typename Item>
int Counted(const std::vector<Item>& items, ImportPlan::Fate fate) {
    return static_cast<int>(
        std::count_if(items.cbegin(), items.cend(), [fate](const Item& item) { return item.State == fate; }));
}

}  // namespace

QStringList ImportSummaryLines(const ImportPlan& plan) {
    using Fate = ImportPlan::Fate;
    QStringList lines;
    lines << ImportText::tr("Clients: %1 new, %2 already in the database.")
                 .arg(Counted(plan.Clients, Fate::New))
                 .arg(Counted(plan.Clients, Fate::Present));
    lines << ImportText::tr("Projects: %1 new, %2 already in the database.")
                 .arg(Counted(plan.Projects, Fate::New))
                 .arg(Counted(plan.Projects, Fate::Present));
    lines << ImportText::tr("Sessions: %1 new, %2 already in the database, %3 refused.")
                 .arg(plan.SessionsWith(Fate::New))
                 .arg(plan.SessionsWith(Fate::Present))
                 .arg(plan.SessionsWith(Fate::Refused));
    // The differences line appears only when at least one present session ends otherwise.
    if (const int differing = plan.Differences(); differing > 0) {
        lines << ImportText::tr(
                     "%1 of the sessions already in the database end otherwise in the file (another "
                     "log-off or description); the database's stand unless the file's are chosen.")
                     .arg(differing);
    }
    for (const ImportPlan::Project& project : plan.Projects) {
        // One line for each project the database keeps under a client other than the one the file
        // names.
        if (project.StaysUnder) {
            lines << ImportText::tr("The project \"%1\" stays under its client \"%2\".")
                         .arg(project.Title, *project.StaysUnder);
        }
    }
    return lines;
}

QString RefusalLine(const ImportPlan::Session& session) {
    return ImportText::tr("Line %1: %2").arg(session.Line).arg(session.Reason);
}

QString ImportDoneText(const ImportDone& done) {
    QString text = ImportText::tr("Imported %1 sessions, %2 projects and %3 clients.")
                       .arg(done.Sessions)
                       .arg(done.Projects)
                       .arg(done.Clients);
    // The changed count is appended, after a space, only when some session took the file's ending.
    if (done.Changed > 0) {
        text +=
            QLatin1Char(' ') + ImportText::tr("%1 sessions now end as the file has them.").arg(done.Changed);
    }
    return text;
}
