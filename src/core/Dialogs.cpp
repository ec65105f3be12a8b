/*
 * Turns the message box enums into their names and completes file names with a dialog's default
 * extension; nothing here shows a dialog.
 */
#include "Dialogs.h"

#include <QFileInfo>

QString MsgIconName(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return QStringLiteral("None");
        case MsgIcon::Critical:
            return QStringLiteral("Critical");
        case MsgIcon::Question:
            return QStringLiteral("Question");
        case MsgIcon::Exclamation:
            return QStringLiteral("Exclamation");
        case MsgIcon::Information:
            return QStringLiteral("Information");
    }
    // Reached only for a value outside the enum's named members, which gives empty text.
    return {};
}

QString MsgButtonsName(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::OK:
            return QStringLiteral("OK");
        case MsgButtons::OKCancel:
            return QStringLiteral("OKCancel");
        case MsgButtons::AbortRetryIgnore:
            return QStringLiteral("AbortRetryIgnore");
        case MsgButtons::YesNoCancel:
            return QStringLiteral("YesNoCancel");
        case MsgButtons::YesNo:
            return QStringLiteral("YesNo");
        case MsgButtons::RetryCancel:
            return QStringLiteral("RetryCancel");
    }
    return {};
}

QString MsgResultName(MsgResult result) {
    switch (result) {
        case MsgResult::OK:
            return QStringLiteral("OK");
        case MsgResult::Cancel:
            return QStringLiteral("Cancel");
        case MsgResult::Abort:
            return QStringLiteral("Abort");
        case MsgResult::Retry:
            return QStringLiteral("Retry");
        case MsgResult::Ignore:
            return QStringLiteral("Ignore");
        case MsgResult::Yes:
            return QStringLiteral("Yes");
        case MsgResult::No:
            return QStringLiteral("No");
    }
    return {};
}

QString DialogCancelledText() {
    return QStringLiteral("Cancel was selected.");
}

QString WithDefaultExtension(const QString& fileName, const QString& defaultExt) {
    // An empty name, a missing default extension, or a name that already has a suffix after its
    // last dot returns the name as it is.
    if (fileName.isEmpty() || defaultExt.isEmpty() || !QFileInfo(fileName).suffix().isEmpty()) {
        return fileName;
    }
    QString ext = defaultExt;
    // Removes any '*' and puts a dot in front where one is missing, so "*.mdb", ".mdb" and "mdb"
    // all turn "data" into "data.mdb".
    ext.remove(QLatin1Char('*'));
    if (!ext.startsWith(QLatin1Char('.'))) {
        ext.prepend(QLatin1Char('.'));
    }
    return fileName + ext;
}
