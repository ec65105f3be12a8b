#pragma once

#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class Dialogs;
struct AppState;

// The splash window shown while the program starts, and the About box. A borderless window that
// stays out of the task bar; loaded afresh each time, with its timer stopped.
class frmSplash : public QWidget {
    Q_OBJECT

  public:
    // `mainWindow` is made visible when the splash closes at start-up; the information window is
    // shown through `dialogs`.
    frmSplash(AppState& state, Dialogs& dialogs, QWidget* mainWindow, QWidget* parent = nullptr);

    QFrame* Panel;
    QLabel* imgSplash;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label8;
    QPushButton* Leave;
    QPushButton* Info;
    QTimer* Timer1;

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void BuildControls();
    void Form_Load();
    void Timer1_Timer();
    void Leave_Click();
    void Info_Click();

    AppState& state_;
    Dialogs& dialogs_;
    QPointer<QWidget> mainWindow_;
};
