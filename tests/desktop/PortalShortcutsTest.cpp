/*
 * Runs PortalShortcuts against a scripted desktop portal over a private session bus. The fixture
 * starts its own dbus-daemon for each test. OfferPortal registers the portal's service name and a
 * FakePortal virtual object on a "desktop" connection, and Program builds a PortalShortcuts on a
 * separate "program" connection, so every call really crosses the bus. FakePortal answers each
 * request with a request object path and then sends a Response signal on that path carrying a code
 * and results; presses go out as Activated signals. The tests wait on signal spies for Bound,
 * Refused and Activated.
 */
#include <gtest/gtest.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QSignalSpy>
#include <QTest>

#include "PrivateSessionBus.h"
#include "desktop/PortalShortcuts.h"

namespace {

// One shortcut as it travels on the bus: its id and a map of properties.
struct Bound {
    QString Id;
    QVariantMap Properties;
};
using BoundList = QList<Bound>;

// Written as a structure of a string and a variant map, so a BoundList goes on the bus as an array
// of such structures.
QDBusArgument& operator<<(QDBusArgument& argument, const Bound& shortcut) {
    argument.beginStructure();
    argument << shortcut.Id << shortcut.Properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Bound& shortcut) {
    argument.beginStructure();
    argument >> shortcut.Id >> shortcut.Properties;
    argument.endStructure();
    return argument;
}

}  // namespace

// Q_DECLARE_METATYPE has to stand outside every namespace, which is why the anonymous namespace is
// closed here and opened again.
Q_DECLARE_METATYPE(Bound)

namespace {

const QString Path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString Shortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// The desktop portal as a desktop offers it: each request answers at once with its
// request object, and later with a Response signal there; presses come as Activated signals.
class FakePortal final : public QDBusVirtualObject {
  public:
    // The connection is kept so Press can send Activated signals outside any message handler.
    explicit FakePortal(QDBusConnection bus) : bus_(bus) {}

    // When false, calls to the shortcuts interface are left unhandled, like a portal that lacks
    // it.
    bool OffersShortcuts = true;
    // When false, registry calls fall through to the unhandled case, like an older portal.
    bool KnowsRegistry = true;
    uint SessionAnswer = 0;  // 0 granted, 1 the user said no, 2 otherwise ended
    // Uses the same codes as SessionAnswer, sent in the Response to the bind request.
    uint BindAnswer = 0;
    QString RegisteredAppId;
    BoundList Asked;
    QString Session;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // The caller's unique name loses its leading ':' and has its dots replaced, so ":1.42"
        // becomes "1_42", the form the session and request paths use.
        const QString sender =
            QString(message.service()).remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
        if (message.interface() == QStringLiteral("org.freedesktop.host.portal.Registry") && KnowsRegistry) {
            RegisteredAppId = message.arguments().value(0).toString();
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() != Shortcuts || !OffersShortcuts) {
            // Returning false leaves the call unhandled, so the caller receives an error reply.
            return false;  // unknown here: the bus answers with an error
        }
        QVariantMap options;
        QVariantMap results;
        uint answer = 0;
        if (message.member() == QStringLiteral("CreateSession")) {
            options = qdbus_cast<QVariantMap>(message.arguments().value(0));
            // The session path is built from the caller and the token it chose, which lets the
            // program know its session path before the answer arrives.
            Session = Path + QStringLiteral("/session/") + sender + QLatin1Char('/') +
                      options.value(QStringLiteral("session_handle_token")).toString();
            results.insert(QStringLiteral("session_handle"), Session);
            answer = SessionAnswer;
        } else if (message.member() == QStringLiteral("BindShortcuts")) {
            // Arguments 1 and 3 hold the shortcuts asked for and the options carrying the request
            // token.
            Asked = qdbus_cast<BoundList>(message.arguments().value(1));
            options = qdbus_cast<QVariantMap>(message.arguments().value(3));
            BoundList bound = Asked;
            for (Bound& shortcut : bound) {
                // The answer echoes each shortcut with its description and a trigger description;
                // Bound reports that trigger text.
                shortcut.Properties = {
                    {QStringLiteral("description"), shortcut.Properties.value("description")},
                    {QStringLiteral("trigger_description"), QStringLiteral("Ctrl+Alt+H")}};
            }
            results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(bound));
            answer = BindAnswer;
        } else {
            return false;
        }
        // The request path comes from the caller's handle_token, so the program can watch for the
        // Response on it.
        const QString request = Path + QStringLiteral("/request/") + sender + QLatin1Char('/') +
                                options.value(QStringLiteral("handle_token")).toString();
        // The reply carrying the request path goes first and the Response signal second, matching
        // the protocol the program follows.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // The code comes before the results; any non-zero code is a refusal.
        response << answer << results;
        connection.send(response);
        return true;
    }

    void Press(const QString& session, const QString& id) {
        QDBusMessage activated = QDBusMessage::createSignal(Path, Shortcuts, QStringLiteral("Activated"));
        // The session handle, the shortcut id, a timestamp and empty options; the program must
        // drop presses for sessions that are not its own.
        activated << QVariant::fromValue(QDBusObjectPath(session)) << id << qulonglong(12345)
                  << QVariantMap();
        bus_.send(activated);
    }

  private:
    QDBusConnection bus_;
};

// A session bus of the test's own with a portal on it, or none.
class Portal : public ::testing::Test {
  protected:
    void SetUp() override {
        // The types must be registered before anything is marshalled.
        qDBusRegisterMetaType<Bound>();
        qDBusRegisterMetaType<BoundList>();
        QString why;
        address_ = bus_.Start(why);
        // An ASSERT in SetUp ends the test with the reason when dbus-daemon did not start.
        ASSERT_FALSE(address_.isEmpty()) << why.toStdString();
        portal_ = std::make_unique<FakePortal>(Desktop());
    }
    void TearDown() override {
        // The program's object goes before the connections it uses are cut and before the daemon
        // stops.
        shortcuts_.reset();
        // Named connections outlive the daemon; without these calls the next test's connectToBus
        // would return the old connection to the dead bus.
        QDBusConnection::disconnectFromBus(QStringLiteral("horolan-test-desktop"));
        QDBusConnection::disconnectFromBus(QStringLiteral("horolan-test-program"));
        bus_.Stop();
    }
    QDBusConnection Desktop() {
        return QDBusConnection::connectToBus(address_, QStringLiteral("horolan-test-desktop"));
    }
    // The service name must be owned and the object registered on the same desktop connection that
    // answers.
    void OfferPortal() {
        QDBusConnection bus = Desktop();
        ASSERT_TRUE(bus.registerService(PortalShortcuts::Service));
        ASSERT_TRUE(bus.registerVirtualObject(Path, portal_.get()));
    }
    // Each call replaces the previous PortalShortcuts.
    PortalShortcuts& Program() {
        shortcuts_ = std::make_unique<PortalShortcuts>(
            QDBusConnection::connectToBus(address_, QStringLiteral("horolan-test-program")),
            QStringLiteral("org.horolan.Horolan"));
        return *shortcuts_;
    }
    static ShortcutPortal::Shortcut Wanted() {
        return {QStringLiteral("toggle-logging"), QStringLiteral("Log in or out"),
                QStringLiteral("CTRL+ALT+H")};
    }

    PrivateSessionBus bus_;
    QString address_;
    std::unique_ptr<FakePortal> portal_;
    std::unique_ptr<PortalShortcuts> shortcuts_;
};

}  // namespace

TEST_F(Portal, BindsTheShortcutInASessionAndTellsEachPressInIt) {
    OfferPortal();
    PortalShortcuts& program = Program();
    QSignalSpy bound(&program, &ShortcutPortal::Bound);
    QSignalSpy refused(&program, &ShortcutPortal::Refused);
    QSignalSpy activated(&program, &ShortcutPortal::Activated);
    program.Bind(Wanted());
    // Waits for either outcome, so a refusal fails with its reason instead of timing out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bound.isEmpty() || !refused.isEmpty(); }, 5000));
    ASSERT_EQ(bound.size(), 1) << refused.value(0).value(0).toString().toStdString();
    EXPECT_EQ(bound[0][0].toString(), QStringLiteral("Ctrl+Alt+H"));
    EXPECT_EQ(portal_->RegisteredAppId, QStringLiteral("org.horolan.Horolan"));
    ASSERT_EQ(portal_->Asked.size(), 1);
    EXPECT_EQ(portal_->Asked[0].Id, QStringLiteral("toggle-logging"));
    EXPECT_EQ(portal_->Asked[0].Properties.value(QStringLiteral("description")).toString(),
              QStringLiteral("Log in or out"));
    EXPECT_EQ(portal_->Asked[0].Properties.value(QStringLiteral("preferred_trigger")).toString(),
              QStringLiteral("CTRL+ALT+H"));

    portal_->Press(portal_->Session, QStringLiteral("toggle-logging"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !activated.isEmpty(); }, 5000));
    EXPECT_EQ(activated[0][0].toString(), QStringLiteral("toggle-logging"));
    // Another program's session pressed is not this one's shortcut.
    portal_->Press(Path + QStringLiteral("/session/other/s1"), QStringLiteral("toggle-logging"));
    portal_->Press(portal_->Session, QStringLiteral("toggle-logging"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.size() >= 2; }, 5000));
    // Gives any stray third activation time to arrive before the count is checked.
    QTest::qWait(100);
    EXPECT_EQ(activated.size(), 2);
    EXPECT_TRUE(refused.isEmpty());
}

// No portal, one without global shortcuts (older desktops) or without the registry, a session or a
// binding the desktop or the user refuses: refused, never bound.
TEST_F(Portal, EveryWayTheDesktopSaysNoIsARefusal) {
    // Each case sets how the portal behaves and whether binding should end in Bound. Only the
    // older portal without the registry still binds, so the registry call is optional while a
    // missing interface, a session ended with code 2 and a bind answered with code 1 are refusals.
    const struct {
        const char* name;
        bool portal;
        bool shortcuts;
        bool registry;
        uint session;
        uint bind;
        bool bound;
    } cases[] = {
        {"no portal", false, true, true, 0, 0, false},
        {"no global shortcuts", true, false, true, 0, 0, false},
        {"no session", true, true, true, 2, 0, false},
        {"the user said no", true, true, true, 0, 1, false},
        {"an older portal without the registry", true, true, false, 0, 0, true},
    };
    bool offered = false;
    for (const auto& c : cases) {
        portal_->OffersShortcuts = c.shortcuts;
        portal_->KnowsRegistry = c.registry;
        portal_->SessionAnswer = c.session;
        portal_->BindAnswer = c.bind;
        // The portal is offered once and stays registered, so the "no portal" case has to run
        // first.
        if (c.portal && !offered) {
            OfferPortal();
            offered = true;
        }
        PortalShortcuts& program = Program();
        QSignalSpy bound(&program, &ShortcutPortal::Bound);
        QSignalSpy refused(&program, &ShortcutPortal::Refused);
        program.Bind(Wanted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !bound.isEmpty() || !refused.isEmpty(); }, 10000)) << c.name;
        EXPECT_EQ(bound.size(), c.bound ? 1 : 0) << c.name;
        EXPECT_EQ(refused.size(), c.bound ? 0 : 1) << c.name;
        // Dropping the program connection lets the next Program() get a fresh connection under the
        // same name.
        QDBusConnection::disconnectFromBus(QStringLiteral("horolan-test-program"));
    }
}
