/*
 * Looks up projects by title in the state's project table and writes the report export for a
 * period and a set of projects. Export resolves each named title through FindProject, then walks
 * the title index so that the chosen project numbers land in SelectedProjects in title order. It
 * then sends the export to a file, to a given device, or into the reply's text. The helpers and
 * Export all move the project table's index and current record.
 */
#include "app/CommandExport.h"

#include <QBuffer>
#include <set>

#include "app/CommandTexts.h"
#include "db/StoreError.h"
#include "kit/AppState.h"
#include "report/ReportChoices.h"
#include "report/ReportExport.h"

namespace CommandExport {

// Leaves the table on the title index and past its last record, so a caller that needs another
// index or position must set it again.
QStringList Titles(AppState& state) {
    QStringList titles;
    TableRecordset& projects = *state.ProjectsRS;
    projects.SetIndex(QStringLiteral("ProjectTitle"));
    projects.MoveFirst();
    while (!projects.IsEOF()) {
        titles << projects.Field(QStringLiteral("ProjTitle")).ToText();
        projects.MoveNext();
    }
    return titles;
}

// An empty title is no project and does not touch the table; any other title is found by a Seek on
// the title index, with NoMatch deciding the outcome.
std::optional<Project> FindProject(AppState& state, const QString& title) {
    if (title.isEmpty()) {
        return std::nullopt;
    }
    TableRecordset& projects = *state.ProjectsRS;
    projects.SetIndex(QStringLiteral("ProjectTitle"));
    projects.Seek(Value(title));
    if (projects.NoMatch()) {
        return std::nullopt;
    }
    return Project{projects.Field(QStringLiteral("ProjectNo")).ToLong(),
                   projects.Field(QStringLiteral("ProjTitle")).ToText()};
}

CommandReply Export(AppState& state, QDate from, QDate to, const QStringList& named, const QString& outFile,
                    const QLocale& locale, QIODevice* device) {
    using namespace CommandTexts;
    if (auto problem = PeriodProblem(from, to)) {
        return *problem;
    }
    ReportChoices choices;
    choices.ReportStartDate = DateTime::FromParts(from.year(), from.month(), from.day());
    choices.ReportEndDate = DateTime::FromParts(to.year(), to.month(), to.day());
    const QString where = outFile.isEmpty() ? QStringLiteral("-") : outFile;
    CommandReply reply;
    try {
        // Collects project numbers; the first unknown title ends the export with a reply that
        // lists every known title.
        std::set<qint64> chosen;
        for (const QString& name : named) {
            const std::optional<Project> project = FindProject(state, name);
            if (!project) {
                return UnknownProject(name, Titles(state));
            }
            chosen.insert(project->No);
        }
        // In the order of the report window's list, where they are chosen: by title.
        TableRecordset& projects = *state.ProjectsRS;
        projects.SetIndex(QStringLiteral("ProjectTitle"));
        projects.MoveFirst();
        while (!projects.IsEOF()) {
            const qint64 no = projects.Field(QStringLiteral("ProjectNo")).ToLong();
            // With no names, every project is taken; otherwise only those whose numbers were
            // collected above.
            if (named.isEmpty() || chosen.count(no) > 0) {
                choices.SelectedProjects.push_back(static_cast<qint32>(no));
            }
            projects.MoveNext();
        }
        QString reason;
        if (!outFile.isEmpty()) {
            if (!ReportExport::Save(state, choices, outFile, locale, reason)) {
                return ExportNotSaved(outFile, reason);
            }
        } else if (device) {
            if (!ReportExport::WriteTo(state, choices, locale, *device)) {
                return ExportNotSaved(where, device->errorString());
            }
        } else {
            // Without a file or a device, the export is written to memory and returned as UTF-8
            // text in Out.
            QBuffer bytes;
            bytes.open(QIODevice::WriteOnly);
            ReportExport::WriteTo(state, choices, locale, bytes);
            reply.Out = QString::fromUtf8(bytes.data());
        }
    } catch (const StoreError& error) {
        return ExportNotSaved(where, error.Message());
    }
    return reply;
}

}  // namespace CommandExport
