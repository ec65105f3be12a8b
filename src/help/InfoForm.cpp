/*
 * The frameless About panel: a raised frame holding a PictureBox of text lines and an OK button.
 * The constructor builds the controls, lets TwipsLayout place them and grow the picture until all
 * its lines fit, fixes the dialog's size and centres it. Form_Activate clears the picture and
 * prints each version line centred in it. A line too wide is first shortened by AdjustedLine,
 * which marks the cut with dots. The picture is drawn again on every show and every activation.
 */
#include "InfoForm.h"

#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "core/NumberFormat.h"
#include "help/PictureBox.h"
#include "kit/TwipsLayout.h"

namespace {

constexpr int PanelWidth = 6360;
constexpr int PanelHeight = 3345;
const TwipsRect InfoDataPlace{135, 120, 6090, 2430};
const TwipsRect GetOutPlace{2715, 2730, 896, 392};
// The lines drawn, for the room they need down: one in the name's font, the rest in the body's.
constexpr int BodyLines = 11;

// The product name is printed in red and every other line in black.
const QColor Red(255, 0, 0);
const QColor Black(0, 0, 0);

}  // namespace

// Shortened from the end (bLeft) or from the start until the text fits, and then marked with dots.
// For example, "abcdefghijklmnop" in a width of ten letters becomes "abcdefghij", then
// "abcdef....". From the start, the end of the text stays whole.
QString AdjustedLine(QString line, bool bLeft, qint32 width,
                     const std::function<qint32(const QString&)>& textWidth) {
    if (textWidth(line) <= width) {
        return line;
    }
    // Each loop stops at the empty text, which a width below zero would never let fit.
    if (bLeft) {
        while (!line.isEmpty() && textWidth(line) > width) {
            line.chop(1);
        }
        // A cut text shorter than six characters is left without the dots.
        if (line.size() >= 6) {
            line.chop(4);
            line += QStringLiteral("....");
        }
    } else {
        while (!line.isEmpty() && textWidth(line) > width) {
            line.remove(0, 1);
        }
        if (line.size() >= 6) {
            line.remove(0, 4);
            line.prepend(QStringLiteral("..."));
        }
    }
    return line;
}

InfoForm::InfoForm(const VersionInfo& info, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), info_(info) {
    setObjectName(QStringLiteral("InfoForm"));
    // Never shown on the frameless window itself; it names the window to the desktop.
    setWindowTitle(tr("Horolan Information"));
    BuildControls();
    PlaceControls();
    // PlaceControls fixes the size first, since centring uses width() and height().
    CentreOnScreen();
}

void InfoForm::BuildControls() {
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setLineWidth(2);
    SSPanel1->setWhatsThis(tr("Information about this program."));

    InfoData = new PictureBox(SSPanel1);
    InfoData->setObjectName(QStringLiteral("InfoData"));
    InfoData->setWhatsThis(tr("The program's name, version, the file it runs from, and its notices."));
    InfoData->setAccessibleName(tr("About Horolan"));

    GetOut = new QPushButton(QStringLiteral("OK"), SSPanel1);
    GetOut->setObjectName(QStringLiteral("GetOut"));
    GetOut->setDefault(true);
    GetOut->setWhatsThis(tr("Closes this window."));
    connect(GetOut, &QPushButton::clicked, this, &QDialog::accept);
}

void InfoForm::PlaceControls() {
    TwipsLayout grid(*this);
    const std::vector<TwipsPlace> places = {{InfoData, InfoDataPlace}, {GetOut, GetOutPlace}};
    grid.NeedRoomFor({{GetOut, GetOutPlace}});
    // Every line must fit down the picture: the name in bold 10 points, the others in 8 points.
    QFont body(QStringLiteral("Arial"));
    body.setPointSizeF(8);
    QFont name = body;
    name.setPointSizeF(10);
    name.setBold(true);
    // Room for one bold 10-point line and BodyLines 8-point lines, as measured on this widget.
    const double linesDown =
        QFontMetricsF(name, this).height() + BodyLines * QFontMetricsF(body, this).height();
    grid.NeedDown(linesDown + 2 * InfoData->frameWidth() + 4, InfoDataPlace.Height);
    grid.Place(places);
    const QSize size(grid.Width(PanelWidth), grid.Height(PanelHeight));
    // The panel covers the whole dialog, which is fixed at the same size.
    SSPanel1->setGeometry(QRect(QPoint(0, 0), size));
    setFixedSize(size);
}

void InfoForm::CentreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    // For example, an area of 1920×1040 at the origin has centre (959, 519), so a 424×222 dialog
    // moves to (747, 408).
    move(area.center() - QPoint(width() / 2, height() / 2));
}

void InfoForm::AdjustLength(bool bLeft) {
    // Measured in whatever font the picture holds at the time of the call.
    InfoLine = AdjustedLine(InfoLine, bLeft, InfoWidth,
                            [this](const QString& text) { return InfoData->TextWidth(text); });
}

void InfoForm::PrintCentred(int margin) {
    // Left edge = round((InfoWidth − text width) / 2 + margin). With InfoWidth 380, margin 10 and
    // a text 200 wide, the line starts at 100.
    InfoData->CurrentX =
        static_cast<int>(RoundHalfEven((InfoWidth - InfoData->TextWidth(InfoLine)) / 2.0 + margin));
    InfoData->Print(InfoLine);
}

void InfoForm::Form_Activate() {
    // Cleared first, because the picture is drawn again on every activation and lines would
    // otherwise pile up.
    InfoData->Cls();
    InfoData->SetFontName(QStringLiteral("Arial"));
    InfoData->SetFontSize(8);
    const int width = InfoData->ScaleWidth();
    // A 2.5% margin on each side. A ScaleWidth of 400 gives margin 10 and InfoWidth 380.
    const int margin = static_cast<int>(RoundHalfEven(width * 0.025));
    InfoWidth = static_cast<qint32>(RoundHalfEven(width - 2.0 * margin));

    // Each line is shortened in the font in force before its own font is set.
    InfoLine = info_.ProductName;
    AdjustLength(true);
    InfoData->SetFontBold(true);
    InfoData->SetFontSize(10);
    InfoData->SetForeColor(Red);
    PrintCentred(margin);

    InfoLine = info_.Comments;
    AdjustLength(true);
    InfoData->SetFontBold(false);
    InfoData->SetFontSize(8);
    InfoData->SetForeColor(Black);
    PrintCentred(margin);

    // No separator is added when the folder already ends with one.
    const QString separator =
        info_.ProgramFolder.endsWith(QDir::separator()) ? QString() : QString(QDir::separator());
    InfoLine = info_.ProgramFolder + separator + info_.ProgramFileName +
               QStringLiteral("  Version %1.%2.%3").arg(info_.Major).arg(info_.Minor).arg(info_.Revision);
    // Cut from the start, so the file name and version at the end stay readable.
    AdjustLength(false);
    PrintCentred(margin);

    InfoLine = info_.FileDescription;
    AdjustLength(true);
    PrintCentred(margin);

    InfoLine = QStringLiteral("Developed by ") + info_.CompanyName;
    AdjustLength(true);
    PrintCentred(margin);
    // The credit lines alone are printed in italics.
    InfoData->SetFontItalic(true);
    for (const QString& line : info_.CreditLines) {
        InfoLine = line;
        AdjustLength(true);
        PrintCentred(margin);
    }
    InfoData->SetFontItalic(false);

    InfoLine = info_.LegalCopyright;
    AdjustLength(true);
    PrintCentred(margin);

    // A single space, printed without measuring, leaves an empty line before the trademarks.
    InfoLine = QStringLiteral(" ");
    PrintCentred(margin);

    InfoLine = info_.LegalTrademarks;
    AdjustLength(true);
    PrintCentred(margin);
    // Read out as the window opens.
    setAccessibleDescription(InfoData->accessibleDescription());
}

void InfoForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Drawn as soon as it is shown too: a desktop without a window manager never activates it.
    Form_Activate();
}

void InfoForm::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Drawn again on every gain of activation. Because the picture is cleared first, drawing after
    // showEvent as well does no harm.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        Form_Activate();
    }
}
