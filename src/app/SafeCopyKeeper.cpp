#include "app/SafeCopyKeeper.h"

#include <QDir>
#include <QTimer>

#include "core/Dialogs.h"
#include "core/SettingsStore.h"
#include "db/SafeCopy.h"
#include "kit/AppState.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

SafeCopyKeeper::SafeCopyKeeper(AppState& state, SettingsStore& settings, Dialogs& dialogs, QString hostName,
                               QObject* parent)
    : QObject(parent), state_(state), settings_(settings), dialogs_(dialogs), hostName_(std::move(hostName)) {
    setObjectName(QStringLiteral("SafeCopyKeeper"));
    Minute = new QTimer(this);
    Minute->setObjectName(QStringLiteral("SafeCopyMinute"));
    Minute->setInterval(60 * 1000);
    connect(Minute, &QTimer::timeout, this, &SafeCopyKeeper::MinutePassed);
    Minute->start();
}

void SafeCopyKeeper::MinutePassed() {
    if (!state_.IsLogging) {
        return;
    }
    if (++loggedMinutes_ >= MinutesOfLogging) {
        loggedMinutes_ = 0;
        WriteNow();
    }
}

bool SafeCopyKeeper::WriteNow() {
    const QString folder = settings_.Read(S::Operation, S::SafeCopyFolder, QString()).trimmed();
    if (folder.isEmpty() || !state_.DatabaseOpen || !state_.CurrentDb) {
        return true;
    }
    const std::optional<QString> failure = WriteSafeCopy(*state_.CurrentDb, folder, hostName_);
    if (!failure) {
        return true;
    }
    if (!failureTold_) {
        failureTold_ = true;
        dialogs_.MsgBox(tr("Horolan could not write the safe copy of the database into the folder %1:\n%2\n\n"
                           "The database itself is unchanged. Until a copy is written, the other computer "
                           "does not get this computer's latest sessions. Check that the folder exists and "
                           "can be written to, or name another in Edit > Options.")
                            .arg(QDir::toNativeSeparators(folder), *failure),
                        QStringLiteral("Horolan"), MsgIcon::Exclamation, MsgButtons::OK);
    }
    return false;
}
