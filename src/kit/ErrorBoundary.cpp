/*
 * Catches exceptions that escape Qt's event handling. GuardedApplication::notify runs each
 * delivery through RunGuarded with the dialogs given to SetDialogs. TellUnexpectedError shows the
 * message through those dialogs, or prints it to standard error when there are none, while a
 * message is already shown, or when showing it throws.
 */
#include "ErrorBoundary.h"

#include <QCoreApplication>
#include <cstdio>

#include "core/Dialogs.h"

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    // When the handler throws, handled keeps false, so the event counts as not handled.
    RunGuarded(dialogs_, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

QString UnexpectedErrorText(const QString& what) {
    // An exception without text, such as one caught by catch (...), is shown as "(no details)".
    const QString detail = what.isEmpty() ? QCoreApplication::translate("Horolan", "(no details)") : what;
    return QCoreApplication::translate("Horolan",
                                       "An unexpected error stopped the last action:\n%1\n\n"
                                       "Horolan keeps running.")
        .arg(detail);
}

QString UnexpectedErrorTitle() {
    return QStringLiteral("Horolan");
}

void TellUnexpectedError(Dialogs* dialogs, const QString& what) {
    // Shown once at a time: an error inside the message box's own events must not stack boxes.
    static bool telling = false;
    if (telling || !dialogs) {
        std::fprintf(stderr, "%s\n", qPrintable(UnexpectedErrorText(what)));
        return;
    }
    telling = true;
    try {
        dialogs->MsgBox(UnexpectedErrorText(what), UnexpectedErrorTitle(), MsgIcon::Critical, MsgButtons::OK);
    } catch (...) {
        std::fprintf(stderr, "%s\n", qPrintable(UnexpectedErrorText(what)));
    }
    telling = false;
}
