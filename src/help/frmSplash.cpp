/*
 * Builds both the start-up splash and the About box. Both show a dark raised panel with the
 * program's picture and coloured text labels. In About mode the panel also shows a note and the
 * Information and OK buttons. The constructor builds the controls first. Form_Load then chooses
 * what is visible from AppState::SplashMode, sizes the window to the panel and centres it on the
 * primary screen. Every close, whether by OK, by Escape or by the single-shot timer, goes through
 * closeEvent, which stops the timer and, at start-up, shows the main window.
 */
#include "frmSplash.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Dialogs.h"
#include "help/InfoForm.h"
#include "help/VersionInfo.h"
#include "kit/AccessibleWindow.h"
#include "kit/AppState.h"
#include "kit/Resources.h"

namespace {

// Point sizes are fractional, so a size of 8.25 is kept exactly as given.
QFont ArialFont(double points, bool bold, bool italic) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Sets the text colour through the palette's WindowText role, which QLabel uses to draw its text,
// and centres the text.
QLabel* TextLabel(const char* name, const QString& text, const QFont& font, const QColor& colour,
                  QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace

frmSplash::frmSplash(AppState& state, Dialogs& dialogs, QWidget* mainWindow, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      state_(state),
      dialogs_(dialogs),
      mainWindow_(mainWindow) {
    // The resources are set up before BuildControls loads the picture from the ":/icons" resource
    // path.
    InitResources();
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Horolan"));
    ExposeAsDialog(*this);
    BuildControls();
    // Form_Load sets the visibility and sizes of controls, so it must run after BuildControls.
    Form_Load();
}

void frmSplash::BuildControls() {
    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameShape(QFrame::Panel);
    Panel->setFrameShadow(QFrame::Raised);
    Panel->setLineWidth(2);
    // Auto-fill makes the frame paint its Window colour, which gives the dark background the light
    // texts were chosen against.
    Panel->setAutoFillBackground(true);
    QPalette panelColours = Panel->palette();
    panelColours.setColor(QPalette::Window, QColor(0x1E, 0x2B, 0x3C));
    Panel->setPalette(panelColours);
    Panel->setWhatsThis(tr("Horolan, a project logging and timekeeping application."));

    imgSplash = new QLabel(Panel);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setPixmap(
        QIcon(QStringLiteral(":/icons/splash.svg")).pixmap(QSize(160, 160), devicePixelRatioF()));
    imgSplash->setFixedSize(160, 160);
    imgSplash->setWhatsThis(tr("Horolan's picture: a clock over a log book."));
    imgSplash->setAccessibleName(tr("Horolan: a clock over a log book"));

    Label1 = TextLabel("Label1", QStringLiteral("Horolan"), ArialFont(36, true, false),
                       QColor(0xFF, 0x30, 0x30), Panel);
    // The line names the platform this build runs on.
    Label2 =
        TextLabel("Label2", SplashPlatformLine(), ArialFont(9, false, true), QColor(0xFF, 0xFF, 0x00), Panel);
    Label3 = TextLabel("Label3", tr("Version %1").arg(QStringLiteral(HOROLAN_VERSION)),
                       ArialFont(8.25, false, true), QColor(0xE8, 0xEC, 0xF0), Panel);
    Label8 = TextLabel("Label8", tr("Your time, kept project by project, on this computer only."),
                       ArialFont(8.25, true, false), QColor(0xFF, 0x60, 0x60), Panel);  // 4.8:1 on the panel
    Label1->setWhatsThis(tr("The name of the program."));
    Label2->setWhatsThis(tr("What the program is for."));
    Label3->setWhatsThis(tr("The version of the program."));
    Label8->setWhatsThis(tr("A note about the program."));

    Leave = new QPushButton(QStringLiteral("OK"), Panel);
    Leave->setObjectName(QStringLiteral("Leave"));
    // As the default button, OK is triggered by Enter.
    Leave->setDefault(true);
    Leave->setWhatsThis(tr("Closes this window."));
    Info = new QPushButton(QStringLiteral("Information"), Panel);
    Info->setObjectName(QStringLiteral("Info"));
    Info->setWhatsThis(tr("Shows information about the program and the computer it runs on."));
    // The focus outline is drawn in the highlight colour: on the dark panel it is a light yellow.
    for (QPushButton* button : {Leave, Info}) {
        QPalette colours = button->palette();
        colours.setColor(QPalette::Highlight, QColor(0xFF, 0xD8, 0x40));
        button->setPalette(colours);
    }
    connect(Leave, &QPushButton::clicked, this, &frmSplash::Leave_Click);
    connect(Info, &QPushButton::clicked, this, &frmSplash::Info_Click);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    // Because it is single-shot, the timer closes the window only once, one second after it is
    // started.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &frmSplash::Timer1_Timer);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    // The stretches above and below the labels keep the block of text centred vertically.
    texts->addStretch(1);
    texts->addWidget(Label1);
    texts->addWidget(Label2);
    texts->addSpacing(8);
    texts->addWidget(Label3);
    texts->addWidget(Label8);
    texts->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Info);
    buttons->addWidget(Leave);
    texts->addLayout(buttons);

    auto* layout = new QHBoxLayout(Panel);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(18);
    layout->addWidget(imgSplash, 0, Qt::AlignVCenter);
    // The picture sits on the left, centred vertically, and the texts and buttons take the
    // remaining width with stretch 1.
    layout->addLayout(texts, 1);
}

void frmSplash::Form_Load() {
    // SplashMode true means the About box, and only then are the note and the buttons shown. At
    // start-up the window shows only the name, the platform line and the version.
    const bool about = state_.SplashMode;
    Label8->setVisible(about);
    Leave->setVisible(about);
    Info->setVisible(about);

    // Visibility is set first so that hidden controls don't count toward the size. The window is
    // then fixed to the panel's hint, at least its minimum, so the frameless window wraps the
    // panel exactly.
    Panel->adjustSize();
    const QSize size = Panel->sizeHint().expandedTo(Panel->minimumSizeHint());
    Panel->resize(size);
    Panel->move(0, 0);
    setFixedSize(size);
    // Without a primary screen the window is left where it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres the window on the available area: an area centre of (960, 520) and a size of 400
        // by 200 put the top left at (760, 420).
        move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
}

void frmSplash::Timer1_Timer() {
    close();
}

void frmSplash::Leave_Click() {
    close();
}

void frmSplash::Info_Click() {
    // The form is a child of the splash and lives on the stack until the modal call returns.
    InfoForm info(VersionInfo::OfThisProgram(), this);
    dialogs_.ShowModal(info);
}

void frmSplash::keyPressEvent(QKeyEvent* event) {
    // Escape closes only the About box; at start-up the key is passed on to QWidget.
    if (event->key() == Qt::Key_Escape && state_.SplashMode) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmSplash::closeEvent(QCloseEvent* event) {
    // Stopping the timer keeps a pending timeout from calling close again after the window has
    // already closed another way.
    Timer1->stop();
    // At start-up, closing the splash reveals the main window. QPointer makes this step skip a
    // main window that has already been deleted.
    if (!state_.SplashMode && mainWindow_) {
        mainWindow_->show();
    }
    event->accept();
}
