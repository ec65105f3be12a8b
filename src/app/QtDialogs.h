#pragma once

#include <QPointer>

#include "core/Dialogs.h"

class HelpWindow;

// The dialogs as the user sees them: Qt's message box, file dialogs and text prompt, each modal
// over the window that is active; and the run's one help window.
class QtDialogs final : public Dialogs {
  public:
    QtDialogs();
    ~QtDialogs() override;

    MsgResult MsgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> OpenFileName(const FileDialogSetup& setup) override;
    std::optional<QString> SaveFileName(const FileDialogSetup& setup) override;
    // Shows the window modally and returns once it has been closed.
    void ShowModal(QWidget& window) override;
    // The help file from the program's folder (or the copy built in) in the one help window.
    void ShowHelp(const QString& helpFile) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& preset) override;
    std::optional<QString> ChoosePrinter(const QStringList& choices, const QString& current) override;

    // The help window, once the help has been asked for.
    HelpWindow* Help() const;

  private:
    QPointer<HelpWindow> help_;
};

// "Database (*.mdb)|*.mdb" (description and pattern pairs joined by "|") as Qt's name filters,
// "Database (*.mdb)".
QStringList QtNameFilters(const QString& filter);
