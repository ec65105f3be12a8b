#include "QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "db/NameRules.h"
#include "help/HelpWindow.h"
#include "kit/ModalLoop.h"
#include "kit/WaitCursor.h"

namespace {

// What a title bar takes beside its text: the window's icon and its three buttons.
constexpr int TitleBarButtonsRoom = 120;

QMessageBox::Icon QtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return QMessageBox::NoIcon;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Information:
            return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSet {
    QList<QMessageBox::StandardButton> Buttons;
    QMessageBox::StandardButton Escape;  // what closing the box answers
};

ButtonSet QtButtons(MsgButtons buttons) {
    using B = QMessageBox;
    switch (buttons) {
        case MsgButtons::OK:
            return {{B::Ok}, B::Ok};
        case MsgButtons::OKCancel:
            return {{B::Ok, B::Cancel}, B::Cancel};
        case MsgButtons::AbortRetryIgnore:
            return {{B::Abort, B::Retry, B::Ignore}, B::NoButton};
        case MsgButtons::YesNoCancel:
            return {{B::Yes, B::No, B::Cancel}, B::Cancel};
        case MsgButtons::YesNo:
            return {{B::Yes, B::No}, B::NoButton};
        case MsgButtons::RetryCancel:
            return {{B::Retry, B::Cancel}, B::Cancel};
    }
    return {{B::Ok}, B::Ok};
}

// A message box wraps a long line wherever the text allows, and a path allows it at every separator,
// so a path is torn across lines. A path on a line of its own is kept whole instead: the text is
// made at least as wide as that line, as far as the screen leaves room for the box.
void KeepPathLinesWhole(QMessageBox& box, const QString& text) {
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) {
        return;
    }
    int widest = 0;
    for (const QString& line : text.split(u'\n')) {
        if (QDir::isAbsolutePath(line)) {
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(line) + 2 * label->margin() + 2);
        }
    }
    const QScreen* screen = box.screen();
    if (widest == 0 || !screen) {
        return;
    }
    // The widest box Qt allows, less the icon and the margins around the text.
    const int screenWidth = screen->availableGeometry().width();
    const int widestBox = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    label->setMinimumWidth(std::min(widest, widestBox - 120));
}

MsgResult ResultOf(int button) {
    switch (button) {
        case QMessageBox::Cancel:
            return MsgResult::Cancel;
        case QMessageBox::Abort:
            return MsgResult::Abort;
        case QMessageBox::Retry:
            return MsgResult::Retry;
        case QMessageBox::Ignore:
            return MsgResult::Ignore;
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        default:
            return MsgResult::OK;
    }
}

// Notes Escape and the close box on a message box and closes it without a button.
struct BackOutWatcher final : QObject {
    bool BackedOut = false;
    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
        if (escape || event->type() == QEvent::Close) {
            BackedOut = true;
            static_cast<QDialog*>(watched)->reject();
            return true;
        }
        return false;
    }
};

QWidget* DialogParent() {
    QWidget* active = QApplication::activeModalWidget();
    return active ? active : QApplication::activeWindow();
}

std::optional<QString> RunFileDialog(const FileDialogSetup& setup, QFileDialog::AcceptMode mode) {
    const NormalCursorScope normalPointer;
    QFileDialog dialog(DialogParent(), setup.Title);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = QtNameFilters(setup.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    QString suffix = setup.DefaultExt;
    suffix.remove(QLatin1Char('*'));
    if (suffix.startsWith(QLatin1Char('.'))) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !setup.ConfirmOverwrite);
    if (!setup.InitialPath.isEmpty()) {
        const QFileInfo initial(setup.InitialPath);
        if (initial.isDir()) {
            dialog.setDirectory(initial.absoluteFilePath());
        } else {
            dialog.setDirectory(initial.absolutePath());
            dialog.selectFile(initial.fileName());
        }
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QtDialogs::QtDialogs() = default;

QtDialogs::~QtDialogs() {
    delete help_.data();
}

HelpWindow* QtDialogs::Help() const {
    return help_.data();
}

void QtDialogs::ShowHelp(const QString& helpFile) {
    if (!help_) {
        help_ = new HelpWindow;
    }
    help_->ShowContents(QCoreApplication::applicationDirPath(), helpFile);
}

QStringList QtNameFilters(const QString& filter) {
    QStringList filters;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that already names its patterns, as "Database (*.mdb)" does, is used as it is.
        filters << (description.endsWith(QLatin1Char(')'))
                        ? description
                        : description + QStringLiteral(" (") + patterns + u')');
    }
    return filters;
}

MsgResult QtDialogs::MsgBox(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) {
    const NormalCursorScope normalPointer;
    QMessageBox box(QtIcon(icon), title, text, QMessageBox::NoButton, DialogParent());
    KeepPathLinesWhole(box, text);
    const ButtonSet set = QtButtons(buttons);
    for (const QMessageBox::StandardButton button : set.Buttons) {
        box.addButton(button);
    }
    box.setDefaultButton(set.Buttons.constFirst());
    if (set.Escape != QMessageBox::NoButton) {
        box.setEscapeButton(set.Escape);
    }
    // A question without a Cancel button would take Escape or the close box as No. The user pressed
    // neither button, so the caller hears Cancel and may back out of what it asked about.
    BackOutWatcher backOut;
    if (set.Escape == QMessageBox::NoButton) {
        box.installEventFilter(&backOut);
    }
    box.exec();
    if (backOut.BackedOut) {
        return MsgResult::Cancel;
    }
    QAbstractButton* clicked = box.clickedButton();
    return ResultOf(clicked ? box.standardButton(clicked) : set.Escape);
}

std::optional<QString> QtDialogs::InputBox(const QString& prompt, const QString& title,
                                           const QString& defaultText) {
    const NormalCursorScope normalPointer;
    QInputDialog dialog(DialogParent());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextValue(defaultText);
    // Wide enough for the whole title in the title bar (with room for its buttons) and for a name of
    // the longest length a client or project may have, seen whole as it is typed.
    const QFontMetrics metrics = dialog.fontMetrics();
    auto* box = dialog.findChild<QLineEdit*>();
    if (box != nullptr) {
        // Between the widest and an ordinary letter: names are mostly of ordinary ones.
        box->setMinimumWidth((metrics.horizontalAdvance(QString(LongestName, QLatin1Char('M'))) +
                              metrics.horizontalAdvance(QString(LongestName, QLatin1Char('n')))) /
                             2);
    }
    dialog.setMinimumWidth(metrics.horizontalAdvance(title) + TitleBarButtonsRoom);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.textValue();
}

std::optional<QString> QtDialogs::OpenFileName(const FileDialogSetup& setup) {
    return RunFileDialog(setup, QFileDialog::AcceptOpen);
}

std::optional<QString> QtDialogs::SaveFileName(const FileDialogSetup& setup) {
    return RunFileDialog(setup, QFileDialog::AcceptSave);
}

void QtDialogs::ShowModal(QWidget& window) {
    const NormalCursorScope normalPointer;
    RunModalLoop(window);
}

std::optional<FontChoice> QtDialogs::ChooseFont(const FontChoice& preset) {
    const NormalCursorScope normalPointer;
    QFont font(preset.Name);
    font.setPointSizeF(preset.Size > 0 ? preset.Size : 10.0);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, DialogParent(), QObject::tr("Font"));
    if (!ok) {
        return std::nullopt;
    }
    return FontChoice{chosen.family(), chosen.pointSizeF()};
}

std::optional<QString> QtDialogs::ChoosePrinter(const QStringList& choices, const QString& current) {
    const NormalCursorScope normalPointer;
    bool ok = false;
    const int index = static_cast<int>(std::max<qsizetype>(0, choices.indexOf(current)));
    const QString chosen =
        QInputDialog::getItem(DialogParent(), QObject::tr("Printer Selection"),
                              QObject::tr("Print the report on:"), choices, index, false, &ok);
    if (!ok || chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen;
}
