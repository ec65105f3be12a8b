#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QPointer>

class QWidget;

// Qt's own tray icon on a tray of the XEmbed kind is an ordinary top-level window of the program.
// While any window of the program is application-modal (the edit or report window, Options, a
// message), Qt drops the pointer's events on every other top-level window, the icon's too: no
// menu, no tool tip, no click. This reads the X server's pointer events on the icon's window while
// Qt would drop them and reports them, so that the tray answers as it does otherwise. Where the
// icon is no window of the program (a StatusNotifier tray over D-Bus) or the display is no X
// display, it never reports anything.
class BlockedTrayPointer final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

  public:
    explicit BlockedTrayPointer(QObject* parent = nullptr);
    ~BlockedTrayPointer() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    // Whether a window of the program now keeps the tray icon's window from its pointer events.
    static bool TrayBlocked();

  signals:
    void Pressed(Qt::MouseButton button);
    void Entered();
    void Left();

  private:
    bool IsTrayWindow(unsigned int window);  // an xcb_window_t

    int inputOpcode_ = -1;
    QPointer<QWidget> tray_;
};
