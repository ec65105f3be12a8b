#pragma once

#include <QDialog>
#include <QLocale>
#include <array>

#include "app/WindowContext.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
class Surface;

// Sets the report's four margins, the place of the time column and the most lines of a session's
// description, shown in centimetres or inches. Each change typed is stored in the shared state at
// once, in twips; a value only shown (on opening, or in another unit) stores nothing. Closing reads
// every box again and refuses a value that cannot be stored or that the report, measured on the
// printer given, cannot be laid out with.
class PageSetup : public QDialog {
    Q_OBJECT

  public:
    PageSetup(const WindowContext& context, Surface& printer, QWidget* parent = nullptr,
              const QLocale& locale = QLocale::system());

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
        std::size_t Index;
        QLineEdit* Edit;
        QLabel* Label;
        qint16* Field;
        bool IsLines;
    };
    // What a box was last given to show, and the value it was shown from.
    struct Shown {
        QString Text;
        qint16 Value = 0;
    };
    std::array<Box, 6> Boxes();
    void ShowValue(const Box& box);
    // The value the box's text stands for; nothing when it cannot be stored.
    std::optional<qint16> Reading(const Box& box) const;
    void BoxChanged(const Box& box);
    void Refuse(const Box& box, const QString& text);
    // Reads every box again; false (the user told, the box focused) when one cannot be stored.
    bool ReadBack();
    void PlaceControls();

    WindowContext context_;
    Surface& printer_;
    QLocale locale_;
    std::array<Shown, 6> shown_;
    int twipsPerUnit_ = 567;
    bool closing_ = false;
};
