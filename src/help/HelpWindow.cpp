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

#include "app/Resources.h"

namespace {

const QString ContentsTopic = QStringLiteral("contents");

QPushButton* NamedButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

}  // namespace

QUrl HelpFileUrl(const QString& folder, const QString& helpFile) {
    const QFileInfo beside(QDir(folder), helpFile);
    if (beside.isFile() && beside.isReadable()) {
        return QUrl::fromLocalFile(beside.absoluteFilePath());
    }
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
    HelpText->setOpenExternalLinks(false);
    HelpText->setOpenLinks(true);

    HelpContents->setWhatsThis(tr("Shows the list of the help's topics."));
    HelpBack->setWhatsThis(tr("Goes back to the topic shown before."));
    HelpForward->setWhatsThis(tr("Goes forward again to the topic left by Back."));
    HelpText->setWhatsThis(tr("The help text. Click an underlined title to go to its topic."));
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

    // Room for about 40 lines of 80 characters, where the screen has it.
    const QFontMetrics metrics = HelpText->fontMetrics();
    QSize size(metrics.averageCharWidth() * 80, metrics.lineSpacing() * 40);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    }
    resize(size);
}

void HelpWindow::ShowContents(const QString& folder, const QString& helpFile) {
    const QUrl file = HelpFileUrl(folder, helpFile);
    if (file != file_) {
        file_ = file;
        HelpText->clearHistory();
        HelpText->setSource(file_, QTextDocument::HtmlResource);
    }
    GoToContents();
    show();
    FollowModalWindow();
    raise();
    activateWindow();
}

void HelpWindow::GoToContents() {
    QUrl contents = file_;
    contents.setFragment(ContentsTopic);
    if (HelpText->source() != contents) {
        HelpText->setSource(contents, QTextDocument::HtmlResource);
    }
    HelpText->scrollToAnchor(ContentsTopic);
}

QUrl HelpWindow::Source() const {
    return HelpText->source();
}

void HelpWindow::FollowModalWindow() {
    QWindow* own = windowHandle();
    QWindow* modal = QGuiApplication::modalWindow();
    if (own && modal && modal != own && own->transientParent() != modal) {
        own->setTransientParent(modal);
    }
}

bool HelpWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked) {
        FollowModalWindow();
    } else if (event->type() == QEvent::WindowUnblocked && !QGuiApplication::modalWindow() &&
               windowHandle()) {
        // With no modal window left the help stands on its own again.
        windowHandle()->setTransientParent(nullptr);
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
