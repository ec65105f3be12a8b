#include "desktop/BlockedTrayPointer.h"

#include <xcb/xcb.h>
#include <xcb/xinput.h>
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// The name Qt gives the icon's own window on an XEmbed tray.
constexpr QLatin1StringView TrayWindowName("QSystemTrayIconSys");

QWidget* FindTrayWindow() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto found = std::find_if(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        return window->objectName() == TrayWindowName;
    });
    return found == windows.cend() ? nullptr : *found;
}

Qt::MouseButton ButtonOf(uint32_t detail) {
    switch (detail) {
        case 1:
            return Qt::LeftButton;
        case 2:
            return Qt::MiddleButton;
        case 3:
            return Qt::RightButton;
        default:
            return Qt::NoButton;  // the wheel and the others: the icon has nothing for them
    }
}

}  // namespace

BlockedTrayPointer::BlockedTrayPointer(QObject* parent) : QObject(parent) {
    // Only Qt's X11 platform hands the icon an X window of its own (the offscreen one answers for
    // X11 too, without a connection).
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr ||
        x11->connection() == nullptr) {
        return;
    }
    // Qt asked the server for the input extension already; this is its answer, kept by xcb.
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(x11->connection(), &xcb_input_id);
    if (input != nullptr && input->present) {
        inputOpcode_ = input->major_opcode;
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
}

BlockedTrayPointer::~BlockedTrayPointer() {
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

bool BlockedTrayPointer::IsTrayWindow(unsigned int window) {
    // Qt makes the icon's window when the tray appears, and again when the tray comes back.
    if (tray_ == nullptr || tray_->windowHandle() == nullptr) {
        tray_ = FindTrayWindow();
    }
    return tray_ != nullptr && tray_->windowHandle() != nullptr &&
           static_cast<xcb_window_t>(tray_->windowHandle()->winId()) == window;
}

bool BlockedTrayPointer::TrayBlocked() {
    // The icon's window has no parent and stands for no other, so only an application-modal window
    // blocks it (one modal to its own parent window never does).
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWidget* window) {
        return window->isVisible() && window->windowModality() == Qt::ApplicationModal;
    });
}

bool BlockedTrayPointer::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t kind = event->response_type & 0x7f;
    xcb_window_t window = XCB_WINDOW_NONE;
    enum class Pointer { Press, Enter, Leave } what = Pointer::Leave;
    Qt::MouseButton button = Qt::NoButton;
    if (kind == XCB_GE_GENERIC && inputOpcode_ >= 0) {
        // Qt takes the pointer through the input extension where the server has it.
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        if (generic->extension != inputOpcode_) {
            return false;
        }
        switch (generic->event_type) {
            case XCB_INPUT_BUTTON_PRESS: {
                const auto* press = static_cast<const xcb_input_button_press_event_t*>(message);
                window = press->event;
                button = ButtonOf(press->detail);
                what = Pointer::Press;
                break;
            }
            case XCB_INPUT_MOTION:
                window = static_cast<const xcb_input_motion_event_t*>(message)->event;
                what = Pointer::Enter;
                break;
            case XCB_INPUT_ENTER:
                window = static_cast<const xcb_input_enter_event_t*>(message)->event;
                what = Pointer::Enter;
                break;
            case XCB_INPUT_LEAVE:
                window = static_cast<const xcb_input_leave_event_t*>(message)->event;
                what = Pointer::Leave;
                break;
            default:
                return false;
        }
    } else if (kind == XCB_BUTTON_PRESS) {
        const auto* press = static_cast<const xcb_button_press_event_t*>(message);
        window = press->event;
        button = ButtonOf(press->detail);
        what = Pointer::Press;
    } else if (kind == XCB_MOTION_NOTIFY) {
        window = static_cast<const xcb_motion_notify_event_t*>(message)->event;
        what = Pointer::Enter;
    } else if (kind == XCB_ENTER_NOTIFY) {
        window = static_cast<const xcb_enter_notify_event_t*>(message)->event;
        what = Pointer::Enter;
    } else if (kind == XCB_LEAVE_NOTIFY) {
        window = static_cast<const xcb_leave_notify_event_t*>(message)->event;
        what = Pointer::Leave;
    } else {
        return false;
    }
    // Looked at only for the pointer's events, and only while a window waits for an answer: while
    // none does, Qt hands the icon its events itself.
    if (window == XCB_WINDOW_NONE || QApplication::activeModalWidget() == nullptr || !IsTrayWindow(window) ||
        !TrayBlocked()) {
        return false;
    }
    switch (what) {
        case Pointer::Press:
            if (button != Qt::NoButton) {
                emit Pressed(button);
            }
            break;
        case Pointer::Enter:
            emit Entered();
            break;
        case Pointer::Leave:
            emit Left();
            break;
    }
    return false;  // Qt drops it as before
}
