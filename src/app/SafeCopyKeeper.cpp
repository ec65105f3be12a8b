/*
 * Writes the safe copy of the open database on a one-minute timer and, at exit, on demand. The
 * constructor builds the notice label, hands it to the main window and starts the timer.
 * MinutePassed counts only the minutes in which a session is logging. Every MinutesOfLogging of
 * them, it calls Write and shows or clears the notice by the result. WriteNow runs the same Write,
 * but a failure there gets a message box, and only when failureTold_ says no failure has been told
 * yet by either path.
 */
#include "app/SafeCopyKeeper.h"

#include <QDir>
#include <QLabel>
#include <QTimer>

#include "core/Dialogs.h"
#include "core/SettingsStore.h"
#include "db/SafeCopy.h"
#include "kit/AppState.h"
#include "kit/MainWindowControls.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

SafeCopyKeeper::SafeCopyKeeper(AppState& state, SettingsStore& settings, Dialogs& dialogs,
                               MainWindowControls& main, QString hostName, QObject* parent)
    : QObject(parent),
      state_(state),
      settings_(settings),
      dialogs_(dialogs),
      main_(main),
      hostName_(std::move(hostName)) {
    setObjectName(QStringLiteral("SafeCopyKeeper"));
    // Shown as the description's warning is: it takes neither the keyboard nor the focus.
    Notice = new QLabel;
    Notice->setObjectName(QStringLiteral("SafeCopyNotice"));
    Notice->setWordWrap(true);
    Notice->setFrameShape(QFrame::Box);
    Notice->setMargin(4);
    Notice->setFocusPolicy(Qt::NoFocus);
    Notice->setWhatsThis(
        tr("Shown when the safe copy for a synced folder could not be written, with the "
           "reason; it goes once a copy is written."));
    Notice->hide();
    main_.AddNotice(*Notice);  // the window owns it from here
    Minute = new QTimer(this);
    Minute->setObjectName(QStringLiteral("SafeCopyMinute"));
    // 60 * 1000 ms gives one tick a minute, so loggedMinutes_ counts whole minutes of logging,
    // each to within a minute.
    Minute->setInterval(60 * 1000);
    connect(Minute, &QTimer::timeout, this, &SafeCopyKeeper::MinutePassed);
    Minute->start();
}

void SafeCopyKeeper::MinutePassed() {
    // Minutes while nothing is logging are skipped without resetting the count: 20 logged minutes,
    // a pause, then 10 more reach 30.
    if (!state_.IsLogging) {
        return;
    }
    // Pre-increment: the 30th logging tick makes loggedMinutes_ 30, which is no longer below
    // MinutesOfLogging, so the copy is tried on that tick.
    if (++loggedMinutes_ < MinutesOfLogging) {
        return;
    }
    loggedMinutes_ = 0;
    const std::optional<QString> failure = Write();
    // A copy written, or nothing to write, clears and hides the notice; each new failure replaces
    // its text with the latest reason.
    Notice->setText(failure ? FailureText(*failure) : QString());
    Notice->setVisible(failure.has_value());
    // Once a failure has shown in the notice, a failure at exit through WriteNow gets no box.
    failureTold_ = failureTold_ || failure.has_value();
}

std::optional<QString> SafeCopyKeeper::Write() {
    const QString folder = settings_.Read(S::Operation, S::SafeCopyFolder, QString()).trimmed();
    // With no folder named or no database open there is nothing to write, and that counts as no
    // failure.
    if (folder.isEmpty() || !state_.DatabaseOpen || !state_.CurrentDb) {
        return std::nullopt;
    }
    return WriteSafeCopy(*state_.CurrentDb, folder, hostName_);
}

QString SafeCopyKeeper::FailureText(const QString& why) const {
    const QString folder = settings_.Read(S::Operation, S::SafeCopyFolder, QString()).trimmed();
    return tr("Horolan could not write the safe copy of the database into the folder %1:\n%2\n\n"
              "The database itself is unchanged. Until a copy is written, the other computer "
              "does not get this computer's latest sessions. Check that the folder exists and "
              "can be written to, or name another in Edit > Options.")
        .arg(QDir::toNativeSeparators(folder), why);
}

bool SafeCopyKeeper::WriteNow() {
    const std::optional<QString> failure = Write();
    if (!failure) {
        return true;
    }
    if (!failureTold_) {
        failureTold_ = true;
        dialogs_.MsgBox(FailureText(*failure), QStringLiteral("Horolan"), MsgIcon::Exclamation,
                        MsgButtons::OK);
    }
    return false;
}
