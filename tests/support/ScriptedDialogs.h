#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "core/Dialogs.h"

// One dialog the program asked for, as it asked.
struct DialogCall {
    QString Kind;  // "MsgBox", "InputBox", "OpenFile", "SaveFile", "Modal", "Help", "Font", "Printer"
    QString Text;
    QString Title;
    QString DefaultText;  // the text a prompt offers
    MsgIcon Icon = MsgIcon::None;
    MsgButtons Buttons = MsgButtons::OK;
    FileDialogSetup Setup;
    QString WindowName;            // the object name of a modal window
    bool UnderWaitCursor = false;  // asked in the middle of a long action
    FontChoice Font;               // the font dialog's preset
    QStringList Choices;           // the printers offered (Text holds the current one)
};

// Plays the answers a test scripted, in order, and records every call. A call the script did not
// expect, or one that differs from what was expected, fails the test; so does an expectation
// still unused when the script is destroyed.
class ScriptedDialogs final : public Dialogs {
  public:
    ~ScriptedDialogs() override;

    ScriptedDialogs& ExpectMsgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                                  MsgResult answer = MsgResult::OK);
    // The prompt, offering defaultText in its box, answered with a text or cancelled (nothing).
    ScriptedDialogs& ExpectInputBox(const QString& prompt, const QString& title,
                                    std::optional<QString> answer, const QString& defaultText = QString());
    ScriptedDialogs& ExpectOpenFile(std::optional<QString> answer);
    ScriptedDialogs& ExpectSaveFile(std::optional<QString> answer);
    // The driver gets the window, works it as a user would and closes it; the call then returns.
    ScriptedDialogs& ExpectFont(std::optional<FontChoice> answer);
    ScriptedDialogs& ExpectPrinter(std::optional<QString> answer);
    ScriptedDialogs& ExpectModal(const QString& windowName, std::function<void(QWidget&)> driver);

    // Runs while the dialog expected last is shown, before it is answered, as the event loop does
    // meanwhile (a timer's tick).
    ScriptedDialogs& Meanwhile(std::function<void()> action);

    // The help asked for at the contents of this file.
    ScriptedDialogs& ExpectHelp(const QString& helpFile = QStringLiteral("horolan.hlp"));

    const std::vector<DialogCall>& Calls() const { return calls_; }
    bool Finished() const { return script_.empty(); }

    MsgResult MsgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override;
    std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                    const QString& defaultText) override;
    std::optional<QString> OpenFileName(const FileDialogSetup& setup) override;
    std::optional<QString> SaveFileName(const FileDialogSetup& setup) override;
    void ShowModal(QWidget& window) override;
    void ShowHelp(const QString& helpFile) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& preset) override;
    std::optional<QString> ChoosePrinter(const QStringList& choices, const QString& current) override;

  private:
    struct Step {
        DialogCall expected;
        MsgResult answer = MsgResult::OK;
        std::optional<QString> text;
        std::function<void(QWidget&)> driver;
        std::optional<FontChoice> font;
        std::function<void()> meanwhile;
    };
    // A dialog of this kind, answered with a text or with nothing (cancelled).
    ScriptedDialogs& ExpectAnswer(const QString& kind, std::optional<QString> answer);
    // The next step if it is of this kind; otherwise fails the test and gives nothing.
    std::optional<Step> Next(const DialogCall& call);

    std::deque<Step> script_;
    std::vector<DialogCall> calls_;
};
