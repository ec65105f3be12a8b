#pragma once

#include <QDialog>
#include <optional>

#include "core/DateTime.h"
#include "kit/WindowContext.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SpinButton;
class SessionEditorHost;

// The session time editor: moves the current session's log-on and log-off times by steps of a
// chosen unit, assigns it to another project and rewrites its description. Opened modally from the
// edit window's session tab; when it closes (but by Cancel) the tab shows the edited session.
class frmEditSessionData : public QDialog {
    Q_OBJECT

  public:
    frmEditSessionData(const WindowContext& context, SessionEditorHost& edit, QWidget* parent = nullptr);

    // The times as edited so far; a session without a log-off time has none until it is stepped.
    DateTime OnTime;
    std::optional<DateTime> OffTime;
    // The session being edited; -1 after Cancel, which tells the closing step to refresh nothing.
    qint64 EditedSessionNo = -1;

    QLabel* ProjectLbl;
    QComboBox* Project;
    QLabel* LogOnLbl;
    QLineEdit* LogOn;
    QLabel* UnitLbl;
    QComboBox* LogOnUnit;
    SpinButton* LogOnAdjust;
    QLabel* LogOffLbl;
    QLineEdit* LogOff;
    QComboBox* LogOffUnit;
    SpinButton* LogOffAdjust;
    QLabel* EtimeLbl;
    QLineEdit* Etime;
    QLabel* DescriptionLbl;
    QPlainTextEdit* Description;
    QPushButton* Accept;
    QPushButton* Cancel;

    void Accept_Click();
    void Cancel_Click();

  public slots:
    void done(int result) override;
    // Closing by the close box is a plain close: the session tab is brought up to date.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildControls();
    void Form_Load();
    void ShowTimes();
    void ShowElapsedTime();
    // One step of a spin button: +1 or -1 unit of its own unit box.
    void LogOnAdjust_Step(int direction);
    void LogOffAdjust_Step(int direction);
    void Refuse(SpinButton* spin, const QString& text);

    AppState& state_;
    WindowContext context_;
    SessionEditorHost& edit_;
    std::optional<qint64> storedProject_;  // the session's SessProj as loaded
    QString loadedProjectText_;
    bool closed_ = false;
};
