#pragma once

#include <QDialog>
#include <memory>

#include "app/StandIn.h"
#include "app/WindowContext.h"

class PictureSurface;
class PreviewPicture;
class QAction;
class QFrame;
class QLabel;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QToolBar;
class frmReport;

// The report on screen before it is printed: every page one below the other on a picture that
// the scroll bars move about inside its frame, at a zoom of 30 to 100 %. From here the report
// font, the page setup and the printer are changed, each followed by a new rendering, and the
// report is printed. It stands in for the report window (see StandIn).
//
// The picture is the display list of the report laid out at the printer's own size, so its lines
// and page breaks are the printed ones; it is shown scaled to the zoom.
class frmPreview : public QDialog {
    Q_OBJECT

  public:
    frmPreview(const WindowContext& context, frmReport& report, QWidget* parent = nullptr);
    ~frmPreview() override;

    // Sets the scroll bars' ranges and steps from the frame, the picture and the scroll steps.
    void ScrollParameters();

    void Toolbar1_ButtonClick(const QString& key);
    void mnuFont_Click();
    void mnuFilePageSetup_Click();
    void mnuPrintSelect_Click();
    void mnuPrintPrint_Click();
    void mnuExit_Click();
    void mnuHelpHelp_Click();
    void mnuHelpAbout_Click();
    void ZoomTo(float zoom);
    // The toolbar's zoom button: 30, 50, 75, 100 % and round again.
    void ZoomStep();

    // The picture's place in the frame, in pixels, as the layout centred it.
    int CentredLeft() const { return centredLeft_; }
    int CentredTop() const { return centredTop_; }
    const PictureSurface& Picture() const { return *picture_; }

    QMenuBar* MenuBar;
    QAction* mnuFont;
    QAction* mnuFilePageSetup;
    QAction* mnuPrintSelect;
    QAction* mnuPrintPrint;
    QAction* mnuExit;
    QAction* mnuZoom30;
    QAction* mnuZoom50;
    QAction* mnuZoom75;
    QAction* mnuZoom100;
    QAction* mnuHelpHelp;
    QAction* mnuHelpAbout;
    QToolBar* Toolbar1;
    QFrame* Line1;
    QFrame* Line2;
    QFrame* Frame;
    PreviewPicture* Preview;
    QScrollBar* VScroll;
    QScrollBar* HScroll;
    QLabel* SSPanel1;
    QPushButton* SSCommand1;

  public slots:
    void done(int result) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildMenus();
    void BuildToolbar();
    void BuildControls();
    void Load();
    void Render();
    void Layout();
    void Activate();
    void WriteStatus();
    void Scrolled();
    // The picture's size in twips at the zoom, and in pixels.
    qint32 PreviewWidth() const;
    qint32 PreviewHeight() const;
    int Pixels(double twips) const;
    double Twips(int pixels) const;
    void SizePicture();
    // The scroll steps at the zoom, from those of the printer's size.
    void ScaleSteps();

    WindowContext context_;
    frmReport& report_;
    StandIn standIn_;  // for the report window
    std::unique_ptr<PictureSurface> picture_;
    qint16 printerCharWidth_ = 0;
    qint16 printerLineHeight_ = 0;
    int centredLeft_ = 0;
    int centredTop_ = 0;
    bool loaded_ = false;
};
