#pragma once

#include <QDialog>
#include <functional>

#include "help/VersionInfo.h"

class PictureBox;
class QFrame;
class QPushButton;

// Shortens a line to fit a width, as the information window does: from the end, marked with four
// dots (bLeft True), or from the start, marked with three dots in front (bLeft False). Dots are
// added only where at least six characters remain. A line that fits comes back unchanged.
QString AdjustedLine(QString line, bool bLeft, qint32 width,
                     const std::function<qint32(const QString&)>& textWidth);

// The information window: the program's name, version and credits, drawn on a persistent picture,
// in a frameless window that stays out of the task bar. Opened modally from the About box.
class InfoForm : public QDialog {
    Q_OBJECT

  public:
    explicit InfoForm(const VersionInfo& info = VersionInfo::OfThisProgram(), QWidget* parent = nullptr);

    // Shortens InfoLine so that its width on InfoData, in the font in force, is at most InfoWidth.
    void AdjustLength(bool bLeft);
    // The drawing, run each time the window is activated: the lines again on a cleared picture.
    void Form_Activate();

    QFrame* SSPanel1;
    PictureBox* InfoData;
    QPushButton* GetOut;

    // The line being fitted and drawn, and the usable width of InfoData in twips.
    QString InfoLine;
    qint32 InfoWidth = 0;

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void BuildControls();
    void PlaceControls();
    void CentreOnScreen();
    // Prints InfoLine centred in the usable width.
    void PrintCentred(int margin);

    VersionInfo info_;
};
