/*
 * Checks that DBusNotifier shows a ReminderNote through the Notifications service, or hands it to
 * a fallback notifier when no service is reachable. FakeNotifications records each Notify and
 * CloseNotification call. It emits the click and close signals only when the test asks. The
 * NotificationBus fixture starts a private bus, exports the fake on one named connection and
 * creates the notifier lazily on another. The notifier's calls do not wait for replies, so tests
 * poll with qWaitFor or pause with Settle before checking.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QTest>
#include <QVariantMap>

#include "PrivateSessionBus.h"
#include "TempFolder.h"
#include "desktop/DBusNotifier.h"

namespace {

// The desktop's notification service, answering as org.freedesktop.Notifications does.
class FakeNotifications final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

  public:
    // One recorded Notify call, with Id holding the id that call returned.
    struct Call {
        QString App;
        uint Replaces = 0;
        QString Summary;
        QString Body;
        QStringList Actions;
        uint Id = 0;
    };
    std::vector<Call> Calls() const { return calls_; }
    std::vector<uint> Closed() const { return closed_; }

  public slots:
    // A nonzero replaces keeps that id; otherwise the next id is taken. The first call returns 41,
    // and a later call replacing 41 returns 41 again. Icon, hints and timeout are ignored.
    uint Notify(const QString& app, uint replaces, const QString& /*icon*/, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& /*hints*/,
                int /*timeout*/) {
        const uint id = replaces != 0 ? replaces : ++last_;
        calls_.push_back({app, replaces, summary, body, actions, id});
        return id;
    }
    void CloseNotification(uint id) { closed_.push_back(id); }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }

  signals:
    void ActionInvoked(uint id, const QString& key);
    void NotificationClosed(uint id, uint reason);

  private:
    std::vector<Call> calls_;
    std::vector<uint> closed_;
    // Starting at 40 keeps every issued id nonzero, so a ShownId of 0 can mean nothing is shown.
    uint last_ = 40;
};

// Where the notes go without the service.
class Fallback final : public ReminderNotifier {
  public:
    // Keeps every note shown but only the latest action; Withdraw drops that action.
    void Show(const ReminderNote& note, std::function<void()> act) override {
        Shown.push_back(note);
        Act = std::move(act);
    }
    void Withdraw() override { Act = nullptr; }
    std::vector<ReminderNote> Shown;
    std::function<void()> Act;
};

const ReminderNote Note{QStringLiteral("Horolan: nothing is logging"),
                        QStringLiteral("You are at the computer and no session is logging."),
                        QStringLiteral("Log In to Garden")};

class NotificationBus : public ::testing::Test {
  protected:
    void SetUp() override {
        QString why;
        address_ = bus_.Start(why);
        ASSERT_FALSE(address_.isEmpty()) << why.toStdString();
    }
    // The notifier is destroyed first, while its connection and the bus still exist.
    void TearDown() override {
        notifier_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("horolan-test-services"));
        QDBusConnection::disconnectFromBus(QStringLiteral("horolan-test-program"));
        bus_.Stop();
    }
    // ExportAllSignals is needed for the emitted click and close signals to reach the program's
    // connection.
    void Offer() {
        QDBusConnection bus =
            QDBusConnection::connectToBus(address_, QStringLiteral("horolan-test-services"));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service_,
                                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    }
    // Created on first use, so a test can Offer the service before the notifier looks for it, or
    // never offer it.
    DBusNotifier& Notifier() {
        if (!notifier_) {
            notifier_ = std::make_unique<DBusNotifier>(
                QDBusConnection::connectToBus(address_, QStringLiteral("horolan-test-program")), &fallback_);
        }
        return *notifier_;
    }
    // The service tells of the user's click, or of the note's closing. (The notifier's calls do not
    // wait for the service, so it answers from this thread.)
    void Click(uint id, const QString& key) { emit service_.ActionInvoked(id, key); }
    void Close(uint id) { emit service_.NotificationClosed(id, 2); }
    // Lets the bus's messages in for a while.
    static void Settle() { QTest::qWait(200); }

    PrivateSessionBus bus_;
    QString address_;
    FakeNotifications service_;
    Fallback fallback_;
    std::unique_ptr<DBusNotifier> notifier_;
};

}  // namespace

// The action list pairs each key with its label: "default" and "log" both carry Note.Action. A
// second Show replaces the shown note instead of adding one. A click on another id is ignored, and
// a click on the shown id runs the latest action, once only.
TEST_F(NotificationBus, ANoteIsShownWithItsActionReplacedNotStackedAndItsActionActsOnce) {
    Offer();
    int acted = 0;
    ASSERT_TRUE(Notifier().ServiceOffered());
    Notifier().Show(Note, [&] { ++acted; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Notifier().ShownId() != 0; }, 5000));
    std::vector<FakeNotifications::Call> calls = service_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].App, QStringLiteral("Horolan"));
    EXPECT_EQ(calls[0].Replaces, 0u);
    EXPECT_EQ(calls[0].Summary, Note.Title);
    EXPECT_EQ(calls[0].Body, Note.Body);
    EXPECT_EQ(calls[0].Actions,
              (QStringList{QStringLiteral("default"), Note.Action, QStringLiteral("log"), Note.Action}));
    const uint id = Notifier().ShownId();

    Notifier().Show(Note, [&] { acted += 10; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return service_.Calls().size() == 2; }, 5000));
    EXPECT_EQ(service_.Calls()[1].Replaces, id) << "in place of the note shown";

    // id + 1 was never issued by this notifier.
    Click(id + 1, QStringLiteral("log"));  // another program's note
    Settle();
    EXPECT_EQ(acted, 0);
    Click(id, QStringLiteral("log"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return acted != 0; }, 5000));
    EXPECT_EQ(acted, 10) << "the latest note's action";
    Click(id, QStringLiteral("default"));
    Settle();
    EXPECT_EQ(acted, 10) << "once";
    EXPECT_TRUE(fallback_.Shown.empty());
}

// Withdraw closes the shown note by its id, after which clicks do nothing. A close from the
// service resets ShownId to 0 and makes a late click do nothing.
TEST_F(NotificationBus, AWithdrawnOrClosedNoteActsNoMore) {
    Offer();
    int acted = 0;
    Notifier().Show(Note, [&] { ++acted; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Notifier().ShownId() != 0; }, 5000));
    const uint id = Notifier().ShownId();
    Notifier().Withdraw();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service_.Closed().empty(); }, 5000));
    EXPECT_EQ(service_.Closed(), std::vector<uint>{id});
    Click(id, QStringLiteral("default"));
    Settle();
    EXPECT_EQ(acted, 0);

    // Closed by the user: a click that comes late does nothing.
    Notifier().Show(Note, [&] { ++acted; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return Notifier().ShownId() != 0; }, 5000));
    const uint second = Notifier().ShownId();
    Close(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Notifier().ShownId() == 0; }, 5000));
    Click(second, QStringLiteral("log"));
    Settle();
    EXPECT_EQ(acted, 0);
}

// With no service, the note goes to the fallback, and its action runs once however often it is
// called. A connection that never connected falls back the same way.
TEST_F(NotificationBus, WithoutTheServiceTheNoteGoesToTheTraysMessage) {
    int acted = 0;
    EXPECT_FALSE(Notifier().ServiceOffered());
    Notifier().Show(Note, [&] { ++acted; });
    ASSERT_EQ(fallback_.Shown.size(), 1u);
    EXPECT_EQ(fallback_.Shown[0].Action, Note.Action);
    ASSERT_TRUE(fallback_.Act);
    fallback_.Act();
    EXPECT_EQ(acted, 1);
    fallback_.Act();
    EXPECT_EQ(acted, 1) << "once";

    DBusNotifier unconnected(QDBusConnection(QStringLiteral("not connected")), &fallback_);
    unconnected.Show(Note, [] {});
    EXPECT_EQ(fallback_.Shown.size(), 2u);
}

#include "DBusNotifierTest.moc"
