#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel };
enum class MsgResult { OK, Cancel, Abort, Retry, Ignore, Yes, No };

QString MsgIconName(MsgIcon icon);
QString MsgButtonsName(MsgButtons buttons);
QString MsgResultName(MsgResult result);

// What a file dialog is set up with before it is shown.
struct FileDialogSetup {
    QString Title;
    QString Filter;      // "Database (*.mdb)|*.mdb": description and pattern pairs joined by "|"
    QString DefaultExt;  // added to a name typed without one, e.g. "mdb"
    QString InitialPath;
    bool ConfirmOverwrite = false;  // the save dialog asks itself before replacing a file
};

// A font as the font dialog shows and returns it.
struct FontChoice {
    QString Name;
    double Size = 10.0;  // points
};

// Every message box, prompt, common dialog and modal window of the program goes through this one
// interface: the program shows real dialogs, tests script the answers and record what was asked.
class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // The button pressed. A Yes/No question closed by Escape or its close box answers Cancel: the
    // user chose neither.
    virtual MsgResult MsgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) = 0;
    // The text typed, or nothing when the prompt was cancelled.
    virtual std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                            const QString& defaultText) = 0;
    // The chosen file, or nothing when the dialog was cancelled.
    virtual std::optional<QString> OpenFileName(const FileDialogSetup& setup) = 0;
    virtual std::optional<QString> SaveFileName(const FileDialogSetup& setup) = 0;
    // Shows a window modally and returns when it has been closed.
    virtual void ShowModal(QWidget& window) = 0;
    // The help call: opens the help file, named alone (it ships beside the program), at its contents
    // in the run's one help window, and returns at once; the help stays open until the user closes it.
    virtual void ShowHelp(const QString& helpFile) = 0;
    // The font dialog, preset to a font: the font chosen, or nothing when cancelled (which is what a
    // realisation without one answers).
    virtual std::optional<FontChoice> ChooseFont(const FontChoice&) { return std::nullopt; }
    // The printer dialog: one of the choices, preset to the current one; nothing when cancelled.
    virtual std::optional<QString> ChoosePrinter(const QStringList&, const QString&) { return std::nullopt; }
};

// The description a cancelled common dialog reports.
QString DialogCancelledText();

// Completes a name typed without an extension with the dialog's default extension.
QString WithDefaultExtension(const QString& fileName, const QString& defaultExt);
