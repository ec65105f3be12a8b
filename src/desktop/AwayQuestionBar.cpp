/*
 * A framed panel in the window that shows the text of an AwayQuestion with one button for each
 * answer, and emits Answered with the answer a click chose. Ask builds the buttons anew for each
 * question and shows the panel; a click and Dismiss both hide it again.
 */
#include "desktop/AwayQuestionBar.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

AwayQuestionBar::AwayQuestionBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("AwayQuestion"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xE8, 0xF1, 0xFB));
    colours.setColor(QPalette::WindowText, QColor(0x10, 0x2A, 0x43));
    setPalette(colours);
    setAccessibleName(tr("Time away"));
    setWhatsThis(
        tr("Shown when you come back after time away from the computer while a session was logging. "
           "Keep the time, or log the session out when you left (and, if you like, log in again now). "
           "Typing goes on into the description meanwhile; the question waits for a click or an access "
           "key."));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 4, 6, 4);
    lblQuestion = new QLabel(this);
    lblQuestion->setObjectName(QStringLiteral("lblQuestion"));
    lblQuestion->setWordWrap(true);
    column->addWidget(lblQuestion);
    buttonRow_ = new QHBoxLayout;
    buttonRow_->addStretch();
    column->addLayout(buttonRow_);
    // The panel stays hidden until the first Ask.
    hide();
}

void AwayQuestionBar::Ask(const AwayQuestion& question) {
    // Buttons are removed with deleteLater, not deleted, because Ask may run from inside a
    // button's own click signal.
    for (QPushButton* button : Answers) {
        buttonRow_->removeWidget(button);
        button->hide();
        button->deleteLater();  // it may be the one whose click is being answered
    }
    Answers.clear();
    lblQuestion->setText(question.Text);
    // Buttons and answers pair by index, so an extra entry on either side is dropped; with 3 texts
    // and 2 answers, two buttons are made.
    const auto count = std::min(static_cast<std::size_t>(question.Buttons.size()), question.Answers.size());
    for (std::size_t i = 0; i < count; ++i) {
        auto* button = new QPushButton(question.Buttons.at(static_cast<qsizetype>(i)), this);
        // Named cmdAnswer1, cmdAnswer2 and so on, counting from 1.
        button->setObjectName(QStringLiteral("cmdAnswer%1").arg(i + 1));
        // Reached by Tab on purpose, never by a click that would take the focus from the description.
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoDefault(false);
        const AwayAnswer answer = question.Answers[i];
        connect(button, &QPushButton::clicked, this, [this, answer] {
            // The panel hides before the signal goes out, so a handler that calls Ask again shows
            // the new question rather than having it hidden.
            hide();
            emit Answered(answer);
        });
        buttonRow_->addWidget(button);
        Answers.push_back(button);
    }
    setAccessibleDescription(question.Text);
    show();
    // A screen reader tells it as it comes, as it would a message box.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

void AwayQuestionBar::Dismiss() {
    hide();
}
