// The session tab: the project list, the sessions of the chosen project, deleting a session and
// handing one to the session editor.

#include <QComboBox>
#include <QLineEdit>

#include "core/Dialogs.h"
#include "core/ElapsedTime.h"
#include "db/Catalogue.h"
#include "db/Dynaset.h"
#include "db/PeriodOverview.h"
#include "db/SessionLog.h"
#include "db/StoreError.h"
#include "db/TableRecordset.h"
#include "edit/editForm.h"
#include "edit/frmEditSessionData.h"
#include "kit/AppState.h"

namespace {
const QString DeleteSessionTitle = QStringLiteral("Delete Session");
}

// Refills the project titles in the navigator's order. The box goes on naming the project whose
// sessions are listed; when that project is gone it names the first title.
void editForm::UpdateSessionProjectList() {
    const bool kept = SuppressEditEvents;
    SuppressEditEvents = true;
    std::vector<Catalogue::ProjectEntry> projects;
    if (state_.CurrentDb) {
        PassOver([&] { projects = Catalogue::ProjectsByNumber(*state_.CurrentDb); });
    }
    SessionProjectList->clear();
    for (const Catalogue::ProjectEntry& project : projects) {
        SessionProjectList->addItem(project.Title, project.ProjectNo);
    }
    const int listed = listedProject_ ? SessionProjectList->findData(*listedProject_) : -1;
    SessionProjectList->setCurrentIndex(listed >= 0 ? listed : (projects.empty() ? -1 : 0));
    SuppressEditEvents = kept;
}

void editForm::SessionProjectList_Click() {
    SelectProjectSessions();
}

// Lists the sessions of the project the box names, in log-on order, and shows the first.
void editForm::SelectProjectSessions() {
    if (!state_.CurrentDb) {
        return;
    }
    Database& db = *state_.CurrentDb;
    std::optional<qint64> chosen;
    if (SessionProjectList->currentIndex() >= 0) {
        const qint64 project = SessionProjectList->currentData().toLongLong();
        PassOver([&] {
            if (Catalogue::ProjectTitle(db, project)) {
                chosen = project;
            }
        });
        if (!chosen) {
            // The box named a project deleted since the list was filled: the first title instead.
            listedProject_.reset();
            UpdateSessionProjectList();
            if (SessionProjectList->currentIndex() >= 0) {
                chosen = SessionProjectList->currentData().toLongLong();
            }
        }
    }
    if (chosen) {
        PassOver([&] { ReadSessions(*chosen); });
    } else {
        DataSession->SetRecordset(nullptr);
        SessionEditRS.reset();
        listedProject_.reset();
    }
    DataSession->UpdateControls();
    SessionPosition = 1;
    if (DataSession->RecordCount() > 0) {
        WriteDataControlCaption(DataSession, SessionPosition);
        WriteElapsedTime();
    } else {
        DataSession->SetCaption(QStringLiteral("No Sessions"));
        ETime->setText(QString());
    }
}

// Reads the sessions of one project afresh, the first of them current. Raises StoreError.
void editForm::ReadSessions(qint64 projectNo) {
    std::unique_ptr<Dynaset> sessions = Catalogue::OpenProjectSessions(*state_.CurrentDb, projectNo);
    DataSession->SetRecordset(sessions.get());
    SessionEditRS = std::move(sessions);
    listedProject_ = projectNo;
}

void editForm::WriteElapsedTime() {
    if (SuppressEditEvents) {
        return;
    }
    QString text = ElapsedTimeText(DateTime(), DateTime());
    PassOver([&] {
        if (SessionEditRS && SessionEditRS->HasCurrent()) {
            const Value on = SessionEditRS->Field(QStringLiteral("DateOn"));
            const Value off = SessionEditRS->Field(QStringLiteral("DateOff"));
            if (on.IsDate() && off.IsDate()) {
                text = ElapsedTimeText(on.ToDate(), off.ToDate());
            }
        }
    });
    ETime->setText(text);
}

// Makes the session with this number current and sets the position to its place in the list; the
// first session when it is not listed, 0 when the list is empty.
void editForm::SetSessionPositionTo(qint64 sessionNo) {
    SessionPosition = 0;
    if (!SessionEditRS || SessionEditRS->RecordCount() == 0) {
        return;
    }
    Dynaset& rs = *SessionEditRS;
    PassOver([&] { rs.MoveToBookmark(sessionNo); });
    if (rs.AbsolutePosition() < 0) {
        PassOver([&] { rs.MoveFirst(); });
    }
    SessionPosition = static_cast<qint32>(rs.AbsolutePosition() + 1);
}

void editForm::sscomDelete_Click() {
    if (!SessionEditRS || DataSession->RecordCount() == 0 || !SessionEditRS->HasCurrent() ||
        !listedProject_) {
        return;
    }
    Dialogs& dialogs = context_.Dialog;
    if (dialogs.MsgBox(QStringLiteral("Are you sure you want to delete this session?"), DeleteSessionTitle,
                       MsgIcon::Exclamation, MsgButtons::YesNo) != MsgResult::Yes) {
        return;
    }
    SuppressEditEvents = true;
    Dynaset& listed = *SessionEditRS;
    const qint64 sessionNo = listed.GetBookmark();
    // The neighbour shown afterwards: the next session after the first, otherwise the one before.
    qint64 neighbour = 0;
    if (listed.RecordCount() > 1) {
        PassOver([&] {
            if (listed.AbsolutePosition() == 0) {
                listed.MoveNext();
                neighbour = listed.GetBookmark();
                listed.MovePrevious();
            } else {
                listed.MovePrevious();
                neighbour = listed.GetBookmark();
                listed.MoveNext();
            }
        });
    }
    // The session is found by its number; when it is gone nothing else is deleted in its place.
    bool deleted = false;
    if (state_.SessionsRS) {
        PassOver([&] { deleted = SessionLog(*state_.SessionsRS).Delete(sessionNo); });
    }
    if (!deleted) {
        dialogs.MsgBox(QStringLiteral("Unable to delete session"), DeleteSessionTitle, MsgIcon::Exclamation,
                       MsgButtons::OK);
    }
    if (!PassOver([&] { ReadSessions(*listedProject_); })) {
        dialogs.MsgBox(QStringLiteral("Unable to refresh session"), DeleteSessionTitle, MsgIcon::Exclamation,
                       MsgButtons::OK);
        SuppressEditEvents = false;
        return;
    }
    // The neighbour, unless the session could not be deleted and is still listed.
    bool stillListed = false;
    PassOver([&] {
        SessionEditRS->MoveToBookmark(sessionNo);
        stillListed = SessionEditRS->AbsolutePosition() >= 0;
    });
    SetSessionPositionTo(stillListed ? sessionNo : neighbour);
    DataSession->UpdateControls();
    SuppressEditEvents = false;
    WriteDataControlCaption(DataSession, SessionPosition);
    WriteElapsedTime();
}

void editForm::sscomEdit_Click() {
    if (!SessionEditRS || DataSession->RecordCount() == 0 || !SessionEditRS->HasCurrent()) {
        return;
    }
    // The running session is never edited under the logging.
    if (state_.IsLogging) {
        context_.Dialog.MsgBox(QStringLiteral("Cannot edit database while logging a session"),
                               QStringLiteral("Edit Database"), MsgIcon::Exclamation, MsgButtons::OK);
        return;
    }
    SessionEditShown = true;
    {
        frmEditSessionData editor(context_, *this);
        context_.Dialog.ShowModal(editor);
    }
    Form_Activate();
}

// After the session editor: the tab lists the edited session's project, with that session current.
void editForm::ShowEditedSession(qint64 sessionNo) {
    if (!state_.CurrentDb) {
        return;
    }
    const bool kept = SuppressEditEvents;
    SuppressEditEvents = true;
    // The session's project; 0 when it has none any more.
    qint64 project = 0;
    PassOver([&] { project = Catalogue::SessionProject(*state_.CurrentDb, sessionNo).value_or(0); });
    const int index = project != 0 ? SessionProjectList->findData(project) : -1;
    if (index >= 0 && project != listedProject_.value_or(0)) {
        SessionProjectList->setCurrentIndex(index);
        SelectProjectSessions();
    } else if (listedProject_) {
        PassOver([&] { ReadSessions(*listedProject_); });
    }
    SetSessionPositionTo(sessionNo);
    DataSession->UpdateControls();
    SuppressEditEvents = kept;
    WriteDataControlCaption(DataSession, SessionPosition);
    WriteElapsedTime();
}

void editForm::ShowSessionsFrom(qint64 projectNo, DateTime day) {
    const int index = SessionProjectList->findData(projectNo);
    if (index < 0) {
        return;
    }
    opensOnSessions_ = true;
    const bool kept = SuppressEditEvents;
    SuppressEditEvents = true;
    SessionProjectList->setCurrentIndex(index);
    SelectProjectSessions();
    std::optional<qint64> first;
    PassOver([&] { first = FirstSessionFrom(*state_.CurrentDb, projectNo, day); });
    if (first) {
        SetSessionPositionTo(*first);
    } else if (SessionEditRS && SessionEditRS->RecordCount() > 0) {
        PassOver([&] { SessionEditRS->MoveLast(); });
        SessionPosition = static_cast<qint32>(SessionEditRS->RecordCount());
    }
    DataSession->UpdateControls();
    SuppressEditEvents = kept;
    if (DataSession->RecordCount() > 0) {
        WriteDataControlCaption(DataSession, SessionPosition);
        WriteElapsedTime();
    }
}
