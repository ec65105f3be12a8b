/*
 * Builds and runs the help window. HelpFileUrl picks the help file: a readable copy on disk, else
 * the copy built into the program. The constructor wires the buttons to the browser's history and
 * gives the window a size that fits the screen. ShowContents loads the file, goes to the contents
 * topic and brings the window forward. FollowModalWindow, started from there and on each
 * WindowBlocked event, makes the help a transient child of the topmost modal window, and moves on
 * to the window below it when that one hides or is destroyed. Escape closes the window.
 */
#include "HelpWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

#include "help/HelpLinks.h"
#include "kit/Resources.h"

namespace {

// The anchor name of the contents topic inside the help page.
const QString ContentsTopic = QStringLiteral("contents");

QPushButton* NamedButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

QUrl HelpFileUrl(const QString& folder, const QString& helpFile) {
    // Beside the program in the build folder; in the data folder once installed.
    for (const QString& place : {folder, folder + QStringLiteral("/" HOROLAN_HELP_FROM_PROGRAM)}) {
        const QFileInfo file(QDir(place), helpFile);
        if (file.isFile() && file.isReadable()) {
            // The cleaned absolute path gives one URL for one file, which ShowContents compares to
            // decide whether to clear the history.
            return QUrl::fromLocalFile(QDir::cleanPath(file.absoluteFilePath()));
        }
    }
    // When neither folder has a readable file, the built-in resource copy is used.
    return QUrl(QStringLiteral("qrc:/") + helpFile);
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    InitResources();
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Horolan Help"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/horolan.svg")));
    // Closing the main window ends the program even while the help is open.
    setAttribute(Qt::WA_QuitOnClose, false);

    HelpContents = NamedButton("HelpContents", tr("&Contents"), this);
    HelpBack = NamedButton("HelpBack", tr("&Back"), this);
    HelpForward = NamedButton("HelpForward", tr("&Forward"), this);
    HelpText = new QTextBrowser(this);
    HelpText->setObjectName(QStringLiteral("HelpText"));
    // Only links inside the help are followed, within the browser; external ones are not opened.
    HelpText->setOpenExternalLinks(false);
    HelpText->setOpenLinks(true);
    // Marks this window so screen readers are offered the page's links.
    ExposeHelpLinks(*this, *HelpText);

    HelpContents->setWhatsThis(tr("Shows the list of the help's topics."));
    HelpBack->setWhatsThis(tr("Goes back to the topic shown before."));
    HelpForward->setWhatsThis(tr("Goes forward again to the topic left by Back."));
    HelpText->setWhatsThis(tr("The help text. Click an underlined title to go to its topic."));
    // Disabled until the browser reports history, through the connections below.
    HelpBack->setEnabled(false);
    HelpForward->setEnabled(false);
    connect(HelpContents, &QPushButton::clicked, this, &HelpWindow::GoToContents);
    connect(HelpBack, &QPushButton::clicked, HelpText, &QTextBrowser::backward);
    connect(HelpForward, &QPushButton::clicked, HelpText, &QTextBrowser::forward);
    connect(HelpText, &QTextBrowser::backwardAvailable, HelpBack, &QPushButton::setEnabled);
    connect(HelpText, &QTextBrowser::forwardAvailable, HelpForward, &QPushButton::setEnabled);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(HelpContents);
    buttons->addWidget(HelpBack);
    buttons->addWidget(HelpForward);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(HelpText, 1);

    // Room for about 40 lines of 100 characters, where the screen has it.
    const QFontMetrics metrics = HelpText->fontMetrics();
    QSize size(metrics.averageCharWidth() * 100, metrics.lineSpacing() * 42);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Bounded by 90% of the available screen. For example, 900×1260 on an available area of
        // 1920×1040 becomes 900×936.
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    }
    resize(size);
}

void HelpWindow::ShowContents(const QString& folder, const QString& helpFile) {
    const QUrl file = HelpFileUrl(folder, helpFile);
    // When the same file is shown again, its history is kept.
    if (file != file_) {
        // Loaded straight at its contents, so Back has nothing to go back to yet.
        file_ = file;
        HelpText->clearHistory();
    }
    GoToContents();
    show();
    // Done before raise and activate, so a window blocked by an open modal dialog is freed before
    // it is brought forward.
    FollowModalWindow();
    raise();
    activateWindow();
}

void HelpWindow::GoToContents() {
    QUrl contents = file_;
    contents.setFragment(ContentsTopic);
    // Skipped when the contents are already the source; scrollToAnchor still brings the topic back
    // into view after the reader scrolled away.
    if (HelpText->source() != contents) {
        // The type is given explicitly so the file is read as HTML whatever its suffix.
        HelpText->setSource(contents, QTextDocument::HtmlResource);
    }
    HelpText->scrollToAnchor(ContentsTopic);
}

QUrl HelpWindow::Source() const {
    return HelpText->source();
}

void HelpWindow::FollowModalWindow() {
    QWindow* own = windowHandle();
    if (!own) {
        return;
    }
    QWindow* modal = QGuiApplication::modalWindow();
    // Never its own parent; with no modal window open it follows none.
    QWindow* follow = modal != own ? modal : nullptr;
    if (own->transientParent() == follow) {
        return;
    }
    // The old window's connections are dropped so only the followed window can trigger a move.
    disconnect(followed_);
    disconnect(followedGone_);
    own->setTransientParent(follow);
    if (follow) {
        // When that window goes, the one below it (or none) is followed once it has gone; Qt sends
        // the help no event of its own then.
        const auto followNext = [this] {
            // Queued, so the call runs after the hidden or destroyed window has stopped being the
            // modal window.
            QMetaObject::invokeMethod(this, &HelpWindow::FollowModalWindow, Qt::QueuedConnection);
        };
        followed_ = connect(follow, &QWindow::visibleChanged, this, [followNext](bool visible) {
            if (!visible) {
                followNext();
            }
        });
        followedGone_ = connect(follow, &QObject::destroyed, this, followNext);
    }
}

bool HelpWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked) {
        // A modal window has just blocked the help; following it lifts the block, and the event
        // still reaches QWidget.
        FollowModalWindow();
    }
    return QWidget::event(event);
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
