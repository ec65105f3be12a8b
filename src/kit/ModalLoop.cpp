#include "ModalLoop.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace {

// Ends the loop once the window is closed. Qt sends the close event first and hides the window only
// when the close was accepted, so the outcome is looked at once the close has been handled: after
// any question its handler asks, whose own loop runs meanwhile.
class CloseWatch final : public QObject {
  public:
    CloseWatch(QWidget& window, QEventLoop& loop) : window_(&window), loop_(loop) {
        if (auto* dialog = qobject_cast<QDialog*>(&window)) {
            connect(dialog, &QDialog::finished, this, &CloseWatch::End);
        } else {
            window.installEventFilter(this);
        }
        connect(&window, &QObject::destroyed, this, &CloseWatch::End);
    }
    ~CloseWatch() override {
        if (window_) {
            window_->removeEventFilter(this);
        }
    }

    bool Closed() const { return closed_; }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            LookOnceClosed(QThread::currentThread()->loopLevel(), 0);
        }
        return false;
    }

  private:
    // Looks at the outcome once no loop started by the close handler (a question) runs any more.
    void LookOnceClosed(int level, int delayMs) {
        QTimer::singleShot(delayMs, this, [this, level] {
            if (QThread::currentThread()->loopLevel() > level) {
                LookOnceClosed(level, 20);
            } else if (!window_ || window_->isHidden()) {
                End();
            }
        });
    }

    void End() {
        closed_ = true;
        loop_.quit();
    }

    QPointer<QWidget> window_;
    QEventLoop& loop_;
    bool closed_ = false;
};

}  // namespace

void RunModalLoop(QWidget& window) {
    QEventLoop loop;
    QPointer<QWidget> guard(&window);
    const Qt::WindowModality before = window.windowModality();
    window.setWindowModality(Qt::ApplicationModal);
    CloseWatch watch(window, loop);
    window.show();
    if (!watch.Closed()) {
        loop.exec(QEventLoop::DialogExec);
    }
    if (guard) {
        guard->setWindowModality(before);
    }
}
