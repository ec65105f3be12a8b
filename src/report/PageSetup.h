#pragma once

#include <QDialog>
#include <array>

#include "app/WindowContext.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

// Sets the report's four margins, the place of the time column and the most lines of a session's
// description, shown in centimetres or inches. Each change is stored in the shared state at once,
// in twips; closing reads every box again and refuses a value that cannot be stored.
class PageSetup : public QDialog {
    Q_OBJECT

  public:
    explicit PageSetup(const WindowContext& context, QWidget* parent = nullptr);

    // Writes the five lengths into their boxes in the unit shown.
    void Calculate();
    void Units_Click(int index);
    void SSCommand1_Click();

    QLabel* lblTMargin;
    QLabel* lblBMargin;
    QLabel* lblLMargin;
    QLabel* lblRMargin;
    QLabel* lblCol;
    QLabel* lblLines;
    QLineEdit* txtTMargin;
    QLineEdit* txtBMargin;
    QLineEdit* txtLMargin;
    QLineEdit* txtRMargin;
    QLineEdit* txtCol;
    QLineEdit* txtLines;
    QGroupBox* UnitsFrame;
    std::array<QRadioButton*, 2> Units;
    QPushButton* SSCommand1;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    struct Box {
        QLineEdit* Edit;
        QLabel* Label;
        qint16* Field;
        bool IsLines;
    };
    std::array<Box, 6> Boxes();
    void BoxChanged(const Box& box);
    // Reads every box again; false (the user told, the box focused) when one cannot be stored.
    bool ReadBack();
    void PlaceControls();

    WindowContext context_;
    int twipsPerUnit_ = 567;
    bool closing_ = false;
};
