#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class SettingsStore;

// Edit > Options: how many minutes without keyboard or mouse input, while a session is logging,
// count as time away (0 asks nothing). Where the desktop does not tell the idle time, the setting is
// shown as unavailable and cannot be changed. Below, the folder (kept by a sync tool) where Horolan
// writes its safe copy of the database; empty for none.
class frmOptions final : public QDialog {
    Q_OBJECT

  public:
    // idleSourceName: what the idle time is read from; empty where the desktop offers nothing.
    frmOptions(SettingsStore& settings, const QString& idleSourceName, QWidget* parent = nullptr);

    QLabel* lblAway;
    QSpinBox* txtAwayMinutes;
    QLabel* lblMinutes;
    QLabel* lblAwayNote;
    QLabel* lblIdleSource;
    QLabel* lblSafeCopy;
    QLineEdit* txtSafeCopyFolder;
    QLabel* lblSafeCopyNote;
    QDialogButtonBox* Buttons;

  public slots:
    // OK: each setting is written when it was changed.
    void accept() override;

  private:
    SettingsStore& settings_;
    int shownMinutes_ = 0;
    QString shownFolder_;
};
