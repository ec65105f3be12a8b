/*
 * Reads another Horolan database's sessions, with their project and client names, from a snapshot
 * copy. The snapshot is opened as the program opens its own files, so an unopenable file is
 * refused with the store's message. A table or field that cannot be read refuses the file as
 * incomplete. Any list already read is dropped.
 */
#include "OtherDatabase.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "db/DatabaseSnapshot.h"
#include "db/SessionLog.h"
#include "db/StoreError.h"
#include "db/Workspace.h"

namespace {

// The reading's own texts, for translation.
class OtherDatabaseText {
    Q_DECLARE_TR_FUNCTIONS(OtherDatabase)
};

// LEFT JOINs keep sessions whose project or client is gone, with empty names.
std::vector<OtherSession> ReadSessions(Database& db) {
    std::vector<OtherSession> sessions;
    Statement st = db.SharedConnection()->Prepare(std::string(
        "SELECT s.SessionNo, c.Client, p.ProjTitle, s.DateOn, s.DateOff, s.Memo FROM Sessions s "
        "LEFT JOIN Projects p ON p.ProjectNo = s.SessProj LEFT JOIN Clients c ON c.ClientNo = p.ProjClient "
        "ORDER BY s.DateOn"));
    while (st.Step()) {
        OtherSession session;
        session.SessionNo = st.Long(0);
        session.Client = st.IsNull(1) ? QString() : st.Text(1);
        session.Project = st.IsNull(2) ? QString() : st.Text(2);
        session.On = DateTime::FromIso(st.Text(3));
        if (!st.IsNull(4)) {
            session.Off = DateTime::FromIso(st.Text(4));
        }
        const QString memo = st.IsNull(5) ? QString() : st.Text(5);
        // The text stored for an empty description reads back as empty.
        session.Description = memo == SessionLog::KeptDescription(QString()) ? QString() : memo;
        sessions.push_back(std::move(session));
    }
    return sessions;
}

}  // namespace

OtherDatabase ReadOtherDatabase(const QString& path) {
    OtherDatabase read;
    // Checked first so a missing file gets its own reason rather than a snapshot error.
    if (!QFileInfo::exists(path)) {
        read.Refused = OtherDatabaseText::tr("The file does not exist.");
        return read;
    }
    QString why;
    const std::unique_ptr<DatabaseSnapshot> snapshot = DatabaseSnapshot::Take(path, &why);
    if (!snapshot) {
        read.Refused = OtherDatabaseText::tr("The file cannot be read: %1").arg(why);
        return read;
    }
    std::unique_ptr<Database> db;
    try {
        db = Workspace::OpenDatabase(snapshot->Path());
    } catch (const StoreError& error) {
        read.Refused = error.Message();
        return read;
    }
    // Close is inside the try, so its failure also refuses the file.
    try {
        read.Sessions = ReadSessions(*db);
        db->Close();
    } catch (const StoreError& error) {
        // A file that lacks a table or one of its fields opens to be read only; reading it fails here.
        read.Sessions.clear();
        read.Refused = OtherDatabaseText::tr("The file lacks part of what a Horolan database holds: %1")
                           .arg(error.Message());
    }
    return read;
}
