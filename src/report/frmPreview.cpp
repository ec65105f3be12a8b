/*
 * Shows the report document, composed onto a PictureSurface at the printer's size, scaled by the
 * zoom inside a frame that two scroll bars move about. The bars count in the printer's character
 * width and line height, each scaled by the zoom. After every change, the same chain runs in this
 * order: ScaleSteps, SizePicture, ScrollParameters, then Layout, which in turn calls Scrolled to
 * place the picture. The font, page setup and printer commands change the document and compose it
 * again through Render. A zoom change only rescales the existing list. standIn_ shows or hides the
 * window passed as standingBy; Begin runs on each show and End runs in done.
 */
#include "report/frmPreview.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/Dialogs.h"
#include "core/NumberFormat.h"
#include "help/HelpCommands.h"
#include "kit/WaitCursor.h"
#include "report/PageSetup.h"
#include "report/PictureSurface.h"
#include "report/PreviewPicture.h"
#include "report/ReportChoices.h"
#include "report/ReportDocument.h"
#include "report/ReportPrintJob.h"
#include "report/ReportPrinter.h"
#include "report/ToolbarButton.h"

namespace {

const QString PreviewTitle = QStringLiteral("Horolan Preview");
constexpr float DefaultZoom = 0.5f;
// A widget can be no larger than this many pixels either way.
constexpr int LargestWidget = 16777215;

// A saved zoom the preview cannot use (none, 0 or less, above 4) is taken as 50 %.
float UsableZoom(float zoom) {
    // For example, NaN, 0 or 5 become 0.5, while 4.0 or a saved 0.6 are kept as they are.
    return std::isfinite(zoom) && zoom > 0.0f && zoom <= 4.0f ? zoom : DefaultZoom;
}

qint16 ToInt16(double value) {
    return static_cast<qint16>(std::clamp<qint64>(RoundHalfEven(value), -32768, 32767));
}

}  // namespace

frmPreview::frmPreview(const WindowContext& context, ReportDocument& document, QWidget* standingBy,
                       QWidget* parent)
    : QDialog(parent),
      context_(context),
      document_(document),
      standingBy_(standingBy),
      standIn_([this](bool visible) {
          if (standingBy_ != nullptr) {
              standingBy_->setVisible(visible);
          }
      }) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(PreviewTitle);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    BuildMenus();
    BuildToolbar();
    BuildControls();
    // Load sizes and lays out the widgets, so it must come after all three Build steps.
    Load();
}

frmPreview::~frmPreview() = default;

void frmPreview::BuildMenus() {
    // Each action is parented to the dialog, which deletes it along with itself.
    const auto command = [this](const char* name, const char* text) {
        auto* action = new QAction(QString::fromLatin1(text), this);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    mnuFont = command("mnuFont", "&Font");
    mnuFilePageSetup = command("mnuFilePageSetup", "P&age Setup");
    mnuPrintSelect = command("mnuPrintSelect", "&Select Printer");
    mnuPrintPrint = command("mnuPrintPrint", "&Print");
    mnuExit = command("mnuExit", "&Exit");
    mnuZoom30 = command("mnuZoom30", "&30%");
    mnuZoom50 = command("mnuZoom50", "&50%");
    mnuZoom75 = command("mnuZoom75", "&75%");
    mnuZoom100 = command("mnuZoom100", "&100%");
    mnuHelpHelp = command("mnuHelpHelp", "&Help");
    mnuHelpAbout = command("mnuHelpAbout", "&About");
    // The toolbar's zoom goes round the four zooms; it has no menu entry.
    ZoomNext = command("ZoomNext", "Zoom");

    connect(mnuFont, &QAction::triggered, this, &frmPreview::mnuFont_Click);
    connect(mnuFilePageSetup, &QAction::triggered, this, &frmPreview::mnuFilePageSetup_Click);
    connect(mnuPrintSelect, &QAction::triggered, this, &frmPreview::mnuPrintSelect_Click);
    connect(mnuPrintPrint, &QAction::triggered, this, &frmPreview::mnuPrintPrint_Click);
    connect(mnuExit, &QAction::triggered, this, &frmPreview::mnuExit_Click);
    connect(mnuZoom30, &QAction::triggered, this, [this] { ZoomTo(0.3f); });
    connect(mnuZoom50, &QAction::triggered, this, [this] { ZoomTo(0.5f); });
    connect(mnuZoom75, &QAction::triggered, this, [this] { ZoomTo(0.75f); });
    connect(mnuZoom100, &QAction::triggered, this, [this] { ZoomTo(1.0f); });
    connect(mnuHelpHelp, &QAction::triggered, this, &frmPreview::mnuHelpHelp_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmPreview::mnuHelpAbout_Click);
    connect(ZoomNext, &QAction::triggered, this, &frmPreview::ZoomStep);

    // The menu bar is not given to a layout; Layout places it by hand at the top.
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    QMenu* file = MenuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    file->addAction(mnuFont);
    file->addSeparator();
    file->addActions({mnuFilePageSetup, mnuPrintSelect, mnuPrintPrint});
    file->addSeparator();
    file->addAction(mnuExit);
    QMenu* zoom = MenuBar->addMenu(QStringLiteral("&Zoom"));
    zoom->setObjectName(QStringLiteral("mnuZoom"));
    zoom->addActions({mnuZoom30, mnuZoom50, mnuZoom75, mnuZoom100});
    QMenu* help = MenuBar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->addAction(mnuHelpHelp);
    help->addSeparator();
    help->addAction(mnuHelpAbout);
}

void frmPreview::BuildToolbar() {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    // 300 twips, converted to pixels at the horizontal logical DPI; at 96 dpi this gives 20
    // pixels.
    const int picture = static_cast<int>(std::lround(300.0 * logicalDpiX() / 1440.0));
    Toolbar1->setIconSize(QSize(picture, picture));
    AddToolbarButton(*Toolbar1, *mnuFont, "Font", "Font", "font");
    AddToolbarButton(*Toolbar1, *mnuFilePageSetup, "PageSetup", "Page Setup", "pageSetup");
    AddToolbarButton(*Toolbar1, *ZoomNext, "Zoom", "Zoom", "zoom");
    AddToolbarButton(*Toolbar1, *mnuPrintSelect, "PrintSelect", "Printer Selection", "printSelect");
    AddToolbarButton(*Toolbar1, *mnuPrintPrint, "Print", "Print", "dbReport");
    AddToolbarButton(*Toolbar1, *mnuHelpHelp, "Help", "Help", "dbHelp");
    // The seventh item, without texts, closes the row.
    Toolbar1->addSeparator();
}

void frmPreview::BuildControls() {
    // Flat frames filled with one colour serve as rules; Layout gives each of them a height of 1
    // pixel.
    const auto rule = [this](const char* name, const QColor& colour) {
        auto* line = new QFrame(this);
        line->setObjectName(QString::fromLatin1(name));
        line->setFrameShape(QFrame::NoFrame);
        line->setAutoFillBackground(true);
        QPalette colours = line->palette();
        colours.setColor(QPalette::Window, colour);
        line->setPalette(colours);
        return line;
    };
    Line1 = rule("Line1", QColor(224, 224, 224));
    Line2 = rule("Line2", QColor(128, 128, 128));

    Frame = new QFrame(this);
    Frame->setObjectName(QStringLiteral("Frame"));
    Frame->setFrameShape(QFrame::NoFrame);
    Frame->setAutoFillBackground(true);
    QPalette around = Frame->palette();
    around.setColor(QPalette::Window, QColor(128, 128, 128));
    Frame->setPalette(around);
    // Wheel events on the frame and on the picture are caught in eventFilter.
    Frame->installEventFilter(this);

    // The picture is a child of the frame, so moving it within the frame clips it to the frame's
    // edges.
    Preview = new PreviewPicture(Frame);
    Preview->setObjectName(QStringLiteral("Preview"));
    Preview->installEventFilter(this);

    VScroll = new QScrollBar(Qt::Vertical, this);
    VScroll->setObjectName(QStringLiteral("VScroll"));
    HScroll = new QScrollBar(Qt::Horizontal, this);
    HScroll->setObjectName(QStringLiteral("HScroll"));
    // The bars never keep the focus; it stays with the exit button.
    VScroll->setFocusPolicy(Qt::NoFocus);
    HScroll->setFocusPolicy(Qt::NoFocus);

    SSPanel1 = new QLabel(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Sunken);
    SSPanel1->setIndent(6);
    SSCommand1 = new QPushButton(QStringLiteral("&Exit Preview"), this);
    SSCommand1->setObjectName(QStringLiteral("SSCommand1"));
    // Keeps the button from becoming the dialog's default when it takes the focus.
    SSCommand1->setAutoDefault(false);

    // Either bar moving places the picture again through Scrolled.
    connect(VScroll, &QScrollBar::valueChanged, this, &frmPreview::Scrolled);
    connect(HScroll, &QScrollBar::valueChanged, this, &frmPreview::Scrolled);
    connect(SSCommand1, &QPushButton::clicked, this, &frmPreview::mnuExit_Click);
}

int frmPreview::Pixels(double twips) const {
    // Both axes use the horizontal DPI. For example, 1440 twips at 96 dpi give 96 pixels, and 10
    // twips give 0.67, which rounds to 1.
    return static_cast<int>(std::lround(twips * logicalDpiX() / 1440.0));
}

double frmPreview::Twips(int pixels) const {
    // The inverse of Pixels, left unrounded so the scroll ranges keep their fractions.
    return pixels * 1440.0 / logicalDpiX();
}

qint32 frmPreview::PreviewWidth() const {
    // In twips at the zoom: a sheet 12240 wide at 0.5 gives 6120.
    return static_cast<qint32>(RoundHalfEven(picture_->Width() * static_cast<double>(zoom_)));
}

qint32 frmPreview::PreviewHeight() const {
    return static_cast<qint32>(RoundHalfEven(picture_->Height() * static_cast<double>(zoom_)));
}

void frmPreview::SizePicture() {
    // At least 1 pixel even for an empty picture, and no more than the widget limit, which a long
    // report at a high zoom can pass.
    Preview->resize(std::clamp(Pixels(PreviewWidth()), 1, LargestWidget),
                    std::clamp(Pixels(PreviewHeight()), 1, LargestWidget));
    // The widget gets the display list and the zoom, and paints the list scaled.
    Preview->Show(&picture_->List(), zoom_);
}

void frmPreview::ScaleSteps() {
    // For example, a printer character width of 120 twips at a zoom of 0.75 gives a horizontal
    // step of 90.
    charStep_ = ToInt16(printerCharWidth_ * static_cast<double>(zoom_));
    lineStep_ = ToInt16(printerLineHeight_ * static_cast<double>(zoom_));
}

void frmPreview::Load() {
    // The wait cursor is held for the whole of Load, including the composing done in Render.
    const WaitCursor wait;
    HScroll->setRange(0, 1);
    VScroll->setRange(0, 1);
    // The zoom is the one kept in the choices; UsableZoom puts an unusable value back to 50 %.
    zoom_ = UsableZoom(document_.Choices().SavedZoom);
    // The picture measures with the document's printer and takes the printer surface's sheet size.
    picture_ = std::make_unique<PictureSurface>(document_.MeasuringPrinter());
    picture_->SetWidth(document_.MeasuringSurface().Width());
    picture_->SetHeight(document_.MeasuringSurface().Height());
    // Measuring the lines gives the printer-size steps before anything is composed, so the first
    // ScrollParameters and Layout have steps to work with.
    const ReportLayout& lines = document_.MeasureLines();
    printerCharWidth_ = lines.CharWidth;
    printerLineHeight_ = lines.LineHeight;
    ScaleSteps();
    SizePicture();
    ScrollParameters();
    Layout();

    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // 70 % of the available width and 90 % of its height, centred. For example, an area of
        // 1920 × 1040 gives 1344 × 936.
        resize(static_cast<int>(area.width() * 0.7), static_cast<int>(area.height() * 0.9));
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    Render();
    WriteStatus();
}

void frmPreview::Render() {
    // Cls puts the position and the sheet top back to 0, so composing starts on the first sheet.
    picture_->Cls();
    {
        const WaitCursor wait;
        // Laid out at the printer's size; the zoom is applied when the picture is shown.
        if (const std::optional<ReportRefusal> refusal = document_.Compose(*picture_)) {
            // A refusal is shown, but the steps below are still taken from the layout.
            ShowRefusal(context_.Dialog, *refusal);
        }
        // The layout after composing may differ from the first measure, for example after a font
        // change, so the steps are taken again.
        printerCharWidth_ = document_.Layout().CharWidth;
        printerLineHeight_ = document_.Layout().LineHeight;
        ScaleSteps();
    }
    // The report may have grown or shrunk: the picture and the scroll range follow it.
    SizePicture();
    ScrollParameters();
    Layout();
}

void frmPreview::ScrollParameters() {
    // A step of 0 is taken as 1, so the divisions below always have a divisor.
    const double charWidth = std::max<double>(1, charStep_);
    const double lineHeight = std::max<double>(1, lineStep_);
    const double frameWidth = Twips(Frame->width());
    const double frameHeight = Twips(Frame->height());
    const double previewWidth = PreviewWidth();
    const double previewHeight = PreviewHeight();
    const auto range = [](QScrollBar* bar, double frame, double picture, double step) {
        // A picture that fits has no range to scroll; Layout and Scrolled centre it instead.
        if (frame > picture) {
            bar->setRange(0, 0);
        } else {
            // Worked example: a frame of 9000 twips, a picture of 50000 and a step of 120 give low
            // = round(−7.5) = −8 (half to even), high = round(349.17) = 349, and a page step of
            // round(74) = 74.
            const qint64 low = RoundHalfEven(-(frame * 0.1) / step);
            // A tenth of the frame beyond the far edge too, as beyond the near one: a tenth of the
            // overhang would leave a long report's end pages of grey past its last page.
            const qint64 high = RoundHalfEven((picture - frame + frame * 0.1) / step);
            // Clamped, because a huge picture over a small step can go past int.
            bar->setRange(static_cast<int>(std::max<qint64>(low, INT_MIN)),
                          static_cast<int>(std::min<qint64>(high, INT_MAX)));
        }
        bar->setSingleStep(1);
        // A page is one frame less one step, and never less than 1.
        bar->setPageStep(static_cast<int>(std::max<qint64>(1, RoundHalfEven(frame / step - 1))));
    };
    range(HScroll, frameWidth, previewWidth, charWidth);
    range(VScroll, frameHeight, previewHeight, lineHeight);
}

void frmPreview::Layout() {
    const int menu = MenuBar->sizeHint().height();
    const int W = width();
    const int H = height();
    MenuBar->setGeometry(0, 0, W, menu);
    Line1->setGeometry(0, menu, W, 1);
    // Gaps of 10 twips above and below the toolbar.
    const int toolbarTop = menu + Pixels(10);
    Toolbar1->setGeometry(0, toolbarTop, W, Toolbar1->sizeHint().height());
    const int y = toolbarTop + Toolbar1->height() + Pixels(10);
    Line2->setGeometry(0, y, W, 1);

    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The exit button is at least 1500 twips wide.
    const QSize button = SSCommand1->sizeHint().expandedTo(QSize(Pixels(1500), 0));
    const int frameTop = y + Pixels(30);
    // The frame leaves room for the horizontal bar and the bottom strip; max(0, …) keeps a very
    // small window from giving negative sizes.
    Frame->setGeometry(0, frameTop, std::max(0, W - bar), std::max(0, H - frameTop - bar - button.height()));
    SSCommand1->setGeometry(std::max(0, W - button.width()), std::max(0, H - button.height()), button.width(),
                            button.height());
    SSPanel1->setGeometry(0, SSCommand1->y(), std::max(0, W - button.width()), button.height());
    HScroll->setGeometry(0, Frame->y() + Frame->height(), std::max(0, W - bar), bar);
    VScroll->setGeometry(std::max(0, W - bar), Frame->y(), bar, Frame->height());

    // For example, a frame 800 pixels wide and a picture 600 wide give a left offset of 100.
    centredLeft_ = Frame->width() > Preview->width()
                       ? static_cast<int>(std::lround((Frame->width() - Preview->width()) / 2.0))
                       : 0;
    centredTop_ = Frame->height() > Preview->height()
                      ? static_cast<int>(std::lround((Frame->height() - Preview->height()) / 2.0))
                      : 0;
    // The frame's new size changes the ranges and page steps, so those are set again before the
    // picture is moved.
    ScrollParameters();
    Scrolled();
}

void frmPreview::Scrolled() {
    // A page narrower (or shorter) than the frame stays centred whatever the bar says. Steps are
    // turned into pixels without rounding each one, so the range's far end is where it should be.
    const int left = Frame->width() > Preview->width()
                         ? centredLeft_
                         : -Pixels(static_cast<double>(HScroll->value()) * std::max<qint16>(1, charStep_));
    const int top = Frame->height() > Preview->height()
                        ? centredTop_
                        : -Pixels(static_cast<double>(VScroll->value()) * std::max<qint16>(1, lineStep_));
    Preview->move(left, top);
    // Tells the widget how far its top edge is scrolled above the frame, in pixels.
    Preview->ReadPageAt(-top);
}

void frmPreview::Activate() {
    // Centres the horizontal bar: a range of −8 to 349 gives round(170.5) = 170. The exit button
    // then takes the focus.
    HScroll->setValue(static_cast<int>(RoundHalfEven((HScroll->maximum() + HScroll->minimum()) / 2.0)));
    SSCommand1->setFocus();
}

void frmPreview::WriteStatus() {
    const ReportChoices& choices = document_.Choices();
    // Built from the font kept in the document's choices and the zoom in force.
    SSPanel1->setText(QStringLiteral("Font: ") + choices.ReportFontName + u' ' +
                      FormatNumber(choices.ReportFontSize, u"#0") + QStringLiteral("pt;  Scale: ") +
                      FormatNumber(zoom_, u"#0%"));
}

void frmPreview::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Every resize lays out the widgets again, which also resets the ranges and the picture's
    // place.
    Layout();
}

void frmPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    standIn_.Begin();  // once this window is on screen
    // Only the first show sets the bars and the focus; a later show leaves them where the reader
    // put them.
    if (!loaded_) {
        loaded_ = true;
        Activate();
    }
}

void frmPreview::keyPressEvent(QKeyEvent* event) {
    // The keys a reader pages with move the picture as the vertical bar would.
    switch (event->key()) {
        case Qt::Key_PageDown:
            // QScrollBar clamps the value to its range, so paging past either end stops there.
            VScroll->setValue(VScroll->value() + VScroll->pageStep());
            return;
        case Qt::Key_PageUp:
            VScroll->setValue(VScroll->value() - VScroll->pageStep());
            return;
        case Qt::Key_Home:
            // Home and End go to the ends of the range, which include the grey margins.
            VScroll->setValue(VScroll->minimum());
            return;
        case Qt::Key_End:
            VScroll->setValue(VScroll->maximum());
            return;
        default:
            // Every other key goes to QDialog, which handles Escape and the like.
            QDialog::keyPressEvent(event);
    }
}

bool frmPreview::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel && (watched == Frame || watched == Preview)) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Each full 120 units of wheel movement is one notch; the remainder is dropped.
        const int notches = wheel->angleDelta().y() / 120;
        // Three steps per notch; a positive delta moves the picture up the report.
        VScroll->setValue(VScroll->value() - notches * 3 * VScroll->singleStep());
        // The event is marked handled, so neither the frame nor the picture receives the wheel as
        // well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPreview::done(int result) {
    standIn_.End();
    QDialog::done(result);
}

void frmPreview::ZoomTo(float zoom) {
    zoom_ = zoom;
    // The display list is at the printer's size: a new zoom only shows it at another scale.
    ScaleSteps();
    SizePicture();
    ScrollParameters();
    Layout();
    // After a zoom change, the view is centred across and returned to the top of the range, which
    // is the margin above the first page.
    HScroll->setValue(static_cast<int>(RoundHalfEven((HScroll->minimum() + HScroll->maximum()) / 2.0)));
    VScroll->setValue(VScroll->minimum());
    WriteStatus();
    // The zoom is kept in the choices, so the next preview opens at it.
    document_.Choices().SavedZoom = zoom_;
}

void frmPreview::ZoomStep() {
    const float zoom = zoom_;
    // Only these four exact values move on. Any other zoom, such as a saved 0.6, is left as it is.
    if (zoom == 0.3f) {
        ZoomTo(0.5f);
    } else if (zoom == 0.5f) {
        ZoomTo(0.75f);
    } else if (zoom == 0.75f) {
        ZoomTo(1.0f);
    } else if (zoom == 1.0f) {
        ZoomTo(0.3f);
    }
}

void frmPreview::mnuFont_Click() {
    ReportChoices& choices = document_.Choices();
    const std::optional<FontChoice> chosen = context_.Dialog.ChooseFont(
        FontChoice{choices.ReportFontName, static_cast<double>(choices.ReportFontSize)});
    if (chosen) {
        choices.ReportFontName = chosen->Name;
        choices.ReportFontSize =
            static_cast<qint16>(std::clamp<qint64>(RoundHalfEven(chosen->Size), 1, 32767));
    }
    // The report is composed again even when the font dialog is cancelled.
    Render();
    WriteStatus();
    Activate();
}

void frmPreview::mnuFilePageSetup_Click() {
    {
        PageSetup setup(context_, document_.Choices(), document_.MeasuringSurface(), this);
        context_.Dialog.ShowModal(setup);
    }
    Render();
    Activate();
}

void frmPreview::mnuPrintSelect_Click() {
    ReportPrinter& printer = document_.Printer();
    const std::optional<QString> chosen = context_.Dialog.ChoosePrinter(printer.Choices(), printer.Current());
    if (chosen) {
        // The old picture is destroyed here, and a new one measures with the new printer.
        document_.SelectPrinter(*chosen);
        picture_ = std::make_unique<PictureSurface>(document_.MeasuringPrinter());
        // The old picture's list is gone: the widget must not paint it while a refusal box is up.
        SizePicture();
    }
    Render();
    Activate();
}

void frmPreview::mnuPrintPrint_Click() {
    // Prints the same document the preview shows, as the report window's Print does.
    PrintReportJob(document_, context_.Dialog);
}

void frmPreview::mnuExit_Click() {
    close();
}

void frmPreview::mnuHelpHelp_Click() {
    ShowHelpContents(context_.Dialog);
}

void frmPreview::mnuHelpAbout_Click() {
    ShowAboutBox(context_, this);
}
