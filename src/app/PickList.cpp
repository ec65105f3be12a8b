#include "PickList.h"

#include <QComboBox>
#include <QEvent>

namespace {

class WheelOnlyWithFocus final : public QObject {
  public:
    explicit WheelOnlyWithFocus(QComboBox& box) : QObject(&box), box_(box) {}

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Wheel && !box_.hasFocus()) {
            event->ignore();  // passed on to the parents
            return true;
        }
        return false;
    }

  private:
    QComboBox& box_;
};

}  // namespace

void MakePickList(QComboBox& box) {
    // Qt gives the wheel's focus before any filter sees the wheel: the box must not take it.
    box.setFocusPolicy(Qt::StrongFocus);
    box.installEventFilter(new WheelOnlyWithFocus(box));
}
