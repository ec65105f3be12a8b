#pragma once

#include <QWidget>
#include <array>
#include <memory>
#include <optional>

#include "edit/DataControl.h"
#include "edit/SessionEditorHost.h"
#include "kit/StandIn.h"
#include "kit/WindowContext.h"

class Dynaset;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class StoreError;
class TableRecordset;
class UndoCommands;

// The edit window: one tab each for the clients, the projects and the sessions of the current
// database, each with its record navigator, the box bound to the row's name and the tab's buttons.
// Loaded afresh each time it is opened, modal; it stands in for the main window (see StandIn).
class editForm : public QWidget, public SessionEditorHost {
    Q_OBJECT

  public:
    explicit editForm(const WindowContext& context, QWidget* parent = nullptr);
    ~editForm() override;

    // What the tabs and the navigators call on the window.
    void WriteDataControlCaption(DataControl* obj, qint64 count);
    void UpdateClientDB1List();
    int AddRecord(DataControl* obj, int iKey);
    void UpdateSessionProjectList();
    void SelectProjectSessions();
    void TabStrip1_Click();
    void HideControls();
    void WriteElapsedTime();
    // The session editor's closing step: the session tab lists the project of this session, with
    // the session current.
    void ShowEditedSession(qint64 sessionNo) override;
    Dynaset* EditedSessions() override { return SessionEditRS.get(); }
    // Before the window is shown: it opens on the session tab, listing the project's sessions with
    // the first logged on at or after the day's midnight current (the last when none is).
    void ShowSessionsFrom(qint64 projectNo, DateTime day);

    // Public variables.
    bool NewRecord = false;
    // Set while the window itself moves the navigators or fills the lists, so their events pass.
    bool SuppressEditEvents = false;
    // The 1-based row each navigator shows, 0 when its table is empty.
    qint32 ClientPosition = 0;
    qint32 ProjectPosition = 0;
    qint32 SessionPosition = 0;
    // The session editor has been shown since the window opened; its closing is no first activation.
    bool SessionEditShown = false;
    // The sessions listed on the session tab; DataSession shows them.
    std::unique_ptr<Dynaset> SessionEditRS;

    // The project whose sessions are listed, if any.
    std::optional<qint64> ListedProject() const { return listedProject_; }

    // Controls.
    QTabBar* TabStrip1;
    QFrame* TabPage;
    QLabel* Text1;
    QLabel* Text2;
    QLabel* Text3;
    QLabel* Text4;
    QLabel* Text5;
    QLineEdit* ClientEditText;
    DataControl* DataClient;
    QComboBox* ClientDb1;
    QLineEdit* ProjectEditText;
    DataControl* DataProject;
    QComboBox* SessionProjectList;
    QLineEdit* DateOn;
    QLineEdit* DateOff;
    QPlainTextEdit* Description;
    DataControl* DataSession;
    QLabel* ETimeLbl;
    QLineEdit* ETime;
    std::array<QPushButton*, 2> DeleteCurrentRecord;
    std::array<QPushButton*, 2> AddNewRecord;
    QPushButton* sscomDelete;
    QPushButton* sscomEdit;
    std::array<QPushButton*, 3> SSCommand1;
    // Undo and Redo by their keys (Ctrl+Z; Ctrl+Shift+Z, Ctrl+Y).
    UndoCommands* undoCommands;

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Building the window.
    void BuildControls();
    void ConnectHandlers();
    void PlaceControls();
    void CentreOnScreen();

    // Opening, activation and closing.
    void Form_Load();
    void Form_Activate();
    bool Form_Unload();
    void OpenNavigators();

    // Client and project maintenance.
    void DataClient_BeforeMove(DataControl::Action action, DataControl::Pending& pending);
    void DataProject_BeforeMove(DataControl::Action action, DataControl::Pending& pending);
    // The answer to "... has been altered. Save the changes?": Escape or the close box backs out of
    // the move or the closing, the typed text kept.
    DataControl::Pending AskToSaveAlteration(const QString& question);
    void Navigator_Moved(DataControl* obj, qint32& position, DataControl::Action action);
    void ShowProjectClient();
    void NameBox_Enter(DataControl* obj);
    // Writes the name typed in the navigator's box into its current row.
    void StoreName(DataControl* obj, const DataControl::Changes& changes);
    void ClientDb1_Click(int index);
    void AddNewRecord_Click(int Index);
    void DeleteCurrentRecord_Click(int Index);
    bool CurrentClientIsPlaceholder();
    void TellAlteration(const StoreError& error, const QString& title);
    void TellPlaceholderKeepsItsName(const QString& title);
    // One Add: the text offered in the prompt and last typed, and why the store refused it.
    struct AddAttempt {
        QString Typed;
        QString Why;
    };
    int AddRecord(DataControl* obj, int iKey, AddAttempt& attempt);

    // The session list.
    void SessionProjectList_Click();
    void ReadSessions(qint64 projectNo);
    void sscomDelete_Click();
    void sscomEdit_Click();
    void SetSessionPositionTo(qint64 sessionNo);

    // Undo and Redo (editFormUndo.cpp): the tabs shown anew as the records stand after a step.
    void BuildUndo();
    void ShowRecordsAnew();

    AppState& state_;
    WindowContext context_;
    StandIn standIn_;                           // for the main window
    std::unique_ptr<TableRecordset> clients_;   // DataClient's rows, in counter order
    std::unique_ptr<TableRecordset> projects_;  // DataProject's rows, in counter order
    std::optional<qint64> listedProject_;
    bool unloaded_ = false;
    bool activatedOnce_ = false;
    bool opensOnSessions_ = false;
};
