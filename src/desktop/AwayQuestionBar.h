#pragma once

#include <QFrame>
#include <vector>

#include "core/AwayQuestion.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

// The question about time away, asked inside the main window below its controls rather than in a
// box of its own: it takes neither the keyboard nor the focus, so a user who comes back typing goes
// on typing into the description, and another program keeps the keys it has. Its buttons answer a
// click, their access keys (Alt and the underlined letter), or Tab and Space; never a plain letter.
class AwayQuestionBar final : public QFrame {
    Q_OBJECT

  public:
    explicit AwayQuestionBar(QWidget* parent = nullptr);

    // Shows the question, with one button for each of its answers, in place of any asked before.
    void Ask(const AwayQuestion& question);
    // Takes the question away unanswered.
    void Dismiss();

    QLabel* lblQuestion;
    // The buttons of the question shown, in order.
    std::vector<QPushButton*> Answers;

  signals:
    void Answered(AwayAnswer answer);

  private:
    QHBoxLayout* buttonRow_;
};
