#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QVariantMap>

#include "desktop/ShortcutPortal.h"

// The desktop portal's global shortcuts (org.freedesktop.portal.GlobalShortcuts on the session bus):
// a session is created, the shortcut bound in it, and each press is told by the Activated signal.
// Each request answers with a Response signal on a request object of its own, whose path is known
// before the call, so it is listened to before the call is made.
class PortalShortcuts final : public ShortcutPortal {
    Q_OBJECT

  public:
    static const QString Service;
    static const QString Path;
    static const QString Interface;

    // appId: the program's name for the desktop (its desktop entry's), told to a portal that asks
    // programs outside a sandbox for it.
    PortalShortcuts(const QDBusConnection& bus, const QString& appId, QObject* parent = nullptr);

    void Bind(const Shortcut& shortcut) override;

  private slots:
    void SessionCreated(uint response, const QVariantMap& results);
    void ShortcutsBound(uint response, const QVariantMap& results);
    void ShortcutActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                           const QVariantMap& options);

  private:
    // The request's object path for this token, and the Response listened to there.
    QString ListenForResponse(const QString& token, const char* slot);
    void StopListening(const char* slot);
    // Calls a method whose answer is a request object; a failed call is a refusal.
    void Request(const QString& method, const QVariantList& arguments, const QString& token,
                 const char* slot);
    QString NewToken();

    QDBusConnection bus_;
    QString appId_;
    Shortcut shortcut_;
    QString session_;
    QString requestPath_;
    int tokens_ = 0;
};
