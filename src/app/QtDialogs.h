#pragma once

#include "core/Dialogs.h"

// The dialogs as the user sees them: Qt's message box, file dialogs and text prompt, each modal
// over the window that is active.
class QtDialogs final : public Dialogs {
  public:
    MsgResult MsgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> OpenFileName(const FileDialogSetup& setup) override;
    std::optional<QString> SaveFileName(const FileDialogSetup& setup) override;
    // Shows the window modally and returns once it has been closed.
    void ShowModal(QWidget& window) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& preset) override;
    std::optional<QString> ChoosePrinter(const QStringList& choices, const QString& current) override;
};

// "Database (*.mdb)|*.mdb" (description and pattern pairs joined by "|") as Qt's name filters,
// "Database (*.mdb)".
QStringList QtNameFilters(const QString& filter);
