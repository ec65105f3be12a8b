#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>
#include <optional>
#include <vector>

#include "core/DateTime.h"
#include "core/Dialogs.h"
#include "db/Compaction.h"
#include "db/Recordset.h"
#include "kit/MainWindowControls.h"
#include "kit/MainWindowRoutines.h"
#include "kit/WindowContext.h"
#include "report/ReportChoices.h"
#include "report/ReportPrinter.h"

class Clock;
class FileProblem;
class PanelLabel;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolBar;
class QToolButton;
class SessionLogger;
class SettingsStore;
class UndoCommands;
class frmSplash;
class NewDatabaseDraft;
struct SetAsideResult;
struct AppState;
namespace UndoJournal {
struct Applied;
struct Entry;
}  // namespace UndoJournal

// The main window: names the current database, lists the projects, shows the chosen project's
// client and the running or last session, carries the Log In toggle, and reaches every command
// through its menus and toolbar.
class frmMain : public QMainWindow, public MainWindowRoutines, public MainWindowControls {
    Q_OBJECT

  public:
    frmMain(AppState& state, SessionLogger& logger, SettingsStore& settings, Dialogs& dialogs, Clock& clock,
            QWidget* parent = nullptr);
    ~frmMain() override;

    // The start-up, from reading the settings to enabling the splash's timer.
    // Kept apart from the constructor so that a caller can set things up first.
    void Load();
    // The splash whose timer the start-up enables last; closing it shows this window.
    void SetSplash(frmSplash* splash);

    // Choosing a project in the list.
    void projectlist_Click() override;

    // Opening, creating and switching databases.
    bool OpenTheDatabase(const QString& path);
    void UpdateProjectList() override;
    void EnableDatabaseControls();
    void DisableDatabaseControls();
    void ChooseDatabase(bool IsNew);

    // Check Database; also run by the opening of a database that lacks "No Client".
    void mnuEditCheck_Click() override;
    // Run at exit, once the database is closed.
    void CompactTheDatabase() override;
    // Makes a step of the exit's compaction fail, as a full disk or a refused rename would (tests).
    void InjectCompactionFault(CompactionFault fault) { compactionFault_ = std::move(fault); }

    // Session logging.
    void LogInOnStartUp() override;
    void Timer1_Timer();
    // Tells the outcome of a log-in or log-out, whoever asked for it, in the toggle's own messages;
    // the toggle shows first whether a session runs.
    void TellLogResult(const LogResult& result) override;
    void AddNotice(QWidget& notice) override;

    // What the tray icon and the watch for time away use.
    QWidget& Window() override;
    QComboBox& ProjectChoice() override;
    QLabel& ElapsedTimeBox() override;
    QMenu& EditMenu() override;
    QAction& ExitCommand() override;

    void SetMainWindowVisible(bool visible) override;
    // What the windows this one opens are built with.
    WindowContext ChildContext();
    // What the report window chose last and the report layout, read at start-up, written at exit.
    ReportChoices& Report() { return report_; }

    // The file dialog that New, Open and Copy show.
    FileDialogSetup DatabaseFileDialog() const;

    // Controls, in the order they stand in the window.
    QToolBar* Toolbar1;
    QAction* dbOpen;
    QAction* dbEdit;
    QAction* dbNew;
    QAction* dbCopy;
    QAction* dbReport;
    QAction* dbWeek;  // View > Week
    QAction* dbHelp;
    QAction* whatsThisHelp;
    QFrame* Line1;
    QFrame* Line2;
    QLabel* Label7;
    PanelLabel* DataBaseFile;
    QLabel* Label6;
    PanelLabel* TodaysDate;
    QComboBox* ProjectList;
    QLabel* Label1;
    PanelLabel* projectClient;
    QLabel* Label2;
    PanelLabel* DateOn;
    QLabel* Label4;
    PanelLabel* DateOff;
    QLabel* Label5;
    PanelLabel* TimeElapsed;
    QLabel* Label3;
    QPlainTextEdit* SessionDescription;
    QToolButton* comLogIn;
    QPushButton* GetOut;
    // Below the controls, shown only while the description typed could not be saved: told there,
    // not in a message box, so the keys being typed stay in the description.
    QLabel* DescriptionWarning;
    QTimer* Timer1;

    // Menus.
    QMenu* mnuFile;
    QAction* mnuFileNew;
    QAction* mnuFileOpen;
    QAction* mnuFileCopy;
    QAction* mnuFileImport;
    QAction* mnuFileprint;
    QAction* mnuFileExit;
    QMenu* mnuE;
    QAction* mnuEdit;
    QAction* mnuEditCheck;
    QMenu* mnuView;
    QAction* mnuViewWeek;
    QMenu* mnuHelp;
    QAction* mnuHelpHelp;
    QAction* mnuHelpAbout;
    // Edit > Undo and Edit > Redo.
    UndoCommands* undoCommands;

  protected:
    // Swallows the Enter key in the session description.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing the window, by Exit or its close box, ends the program.
    void closeEvent(QCloseEvent* event) override;

  private:
    // Building the window.
    void BuildMenus();
    void BuildToolbar();
    // The View menu and its toolbar button (frmMainView.cpp).
    void BuildViewMenu();
    void BuildControls();
    void ConnectHandlers();
    void DescribeControls();
    void PlaceControls();
    // Places the notices shown (the description's warning first) below the controls, one under
    // the other, the window growing to hold them; takes their room away again once hidden.
    void PlaceNotices();
    void CentreOnScreen();

    // Commands.
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    void mnuFileCopy_Click();
    void mnuFileImport_Click();
    void mnuFileprint_Click();
    void mnuFileExit_Click();
    void mnuEdit_Click();
    void mnuViewWeek_Click();
    void mnuHelpHelp_Click();
    void mnuHelpAbout_Click();
    void GetOut_Click();
    void CopyFailed(const QString& why, bool reopen);
    void ShowNoDatabase(const QString& title);

    // Start-up and exit.
    void ReadLayoutSettings();
    void WriteSettings();
    // Tells the user, once a run, that the settings store could not keep what was written.
    void CheckSettingsKept();
    void Form_Unload();

    // Projects and databases.
    bool SeekProjectTitle(const QString& title);
    void ShowProjectClient();
    // Shows the project with this number as the chosen one (list, client); false when there is no
    // such project.
    bool ShowProjectOf(qint64 projectNo);
    // The logger chose a project (resumption, a move refused, undo): the list and the caption
    // follow, unless the list itself chose it.
    void ShowProjectChosen(qint64 projectNo);
    void ShowCurrentDatabase();
    void SetDatabaseButtonsEnabled(bool enabled);
    QString ChosenDatabaseName(const QString& chosen, bool IsNew) const;
    bool MakeNewDatabase(const QString& name, NewDatabaseDraft& draft);
    void TellKeptBeside(const SetAsideResult& aside);

    // What to do about a damaged database, as more lines of the message that refuses it.
    QString BackupAdvice(const QString& path, const FileProblem& problem) const;
    // Why a damaged database was not compacted at exit, and what to do.
    void TellDamagedAtExit();

    // Session logging: the toggle calls the logger; the window shows what the logger says changed.
    void ConnectLogger();
    void comLogIn_Click(bool pressed);
    void ShowLoggedIn();
    void ShowLoggedOut();
    void ShowSessionDropped();
    void ShowResumption(const LogResult& result);
    // Puts text into the description box without passing it to the logger as typed.
    void ShowDescriptionText(const QString& text);
    // At unload: the description that the last write failed to save, or whose flush to disk
    // failed, is written once more with a full sync; when that fails too, the user is shown it.
    void SaveUnsavedDescription();
    // The warning below the controls, with the store's message, until a write succeeds.
    void ShowDescriptionUnsaved(const QString& failure);
    void ShowDescriptionSaved();
    // "Horolan: " + title + two blanks + the elapsed time, the caption while logging.
    void ShowLoggingCaption();
    // The time labels when no session is running.
    void ShowNoSessionTimes();
    void ShowNotLoggingCaption();
    // Sets the toggle from code without running its handler.
    void SetLogInPressed(bool pressed);
    void SessionDescription_Change();
    void ShowLogInCaption(bool pressed);
    void ShowElapsedTime();
    // Asked before Exit closes the window; false keeps it open.
    bool MayExitWhileLogging();

    // Undo and Redo (frmMainUndo.cpp): why a step must not be applied now, and the window shown
    // anew after one was, the logging following the session taken back or done again.
    void BuildUndo();
    QString UndoVeto(const UndoJournal::Entry& step, bool undo) const;
    void FollowUndo(const UndoJournal::Applied& applied, bool undone);
    // Drops the steps the settings no longer keep from the database just opened.
    void TrimUndoJournal();

    AppState& state_;
    SessionLogger& logger_;
    SettingsStore& settings_;
    Dialogs& dialogs_;
    Clock& clock_;
    // The printer reports go to for the rest of the run.
    ReportPrinter printer_;
    // The report's projects, period and layout for the rest of the run.
    ReportChoices report_;
    QPointer<frmSplash> splash_;
    bool unloaded_ = false;
    CompactionFault compactionFault_;
    QRect noticePlace_;  // where the first notice shown goes, in the form
    int noticeGap_ = 0;  // above each notice
    QSize formSize_;     // the form without notices
    // Below the controls when shown: the description's warning, then those added.
    std::vector<QPointer<QWidget>> notices_;
    bool showingDescription_ = false;  // the box shows the logger's description: nothing typed
    // The project the list is choosing: the logger's word of it needs no showing.
    std::optional<qint64> choosingFromList_;
    bool settingsFailureTold_ = false;
    bool damageSeen_ = false;  // the store found the file damaged while it was open
};
