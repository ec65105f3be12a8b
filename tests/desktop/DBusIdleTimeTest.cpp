/*
 * Checks that DBusIdleTime::OpenFirst picks an idle source among fakes of GNOME's idle monitor and
 * the ScreenSaver service, served on a private session bus. The PrivateBus fixture starts the bus
 * and moves both fakes onto a thread of their own, so the program's blocking calls get answered.
 * The test thread writes the fakes' atomic fields while the service thread reads them. TearDown
 * drops both named connections before stopping that thread and the bus.
 */
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusError>
#include <QThread>
#include <atomic>

#include "PrivateSessionBus.h"
#include "desktop/DBusIdleTime.h"

namespace {

// GNOME's idle monitor as the session bus offers it.
class FakeMutter final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")

  public slots:
    // Answers with a 64-bit count, which lets a value above 32 bits reach the program whole.
    qulonglong GetIdletime() { return Idle; }

  public:
    std::atomic<qulonglong> Idle{0};
};

// org.freedesktop.ScreenSaver: KDE answers on X11 and refuses under Wayland.
class FakeScreenSaver final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

  public slots:
    // Once sendErrorReply is called, the caller receives the NotSupported error instead of a
    // value, and the returned 0 is ignored by Qt.
    uint GetSessionIdleTime() {
        if (Refuse) {
            sendErrorReply(QDBusError::NotSupported, QStringLiteral("not supported on this platform"));
            return 0;
        }
        return Idle;
    }

  public:
    std::atomic<uint> Idle{0};
    std::atomic<bool> Refuse{false};
};

// A session bus of the test's own, with the desktop's services answering from a thread of their own
// (the program's calls block until they are answered).
class PrivateBus : public ::testing::Test {
  protected:
    // An empty address means the bus did not start, and why carries the reason into the failure
    // message.
    void SetUp() override {
        QString why;
        address_ = bus_.Start(why);
        ASSERT_FALSE(address_.isEmpty()) << why.toStdString();
        services_.start();
        mutter_.moveToThread(&services_);
        screenSaver_.moveToThread(&services_);
    }
    // The connections go before the thread that owns the exported objects stops, and the bus stops
    // last.
    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("horolan-test-services"));
        QDBusConnection::disconnectFromBus(QStringLiteral("horolan-test-program"));
        services_.quit();
        services_.wait();
        bus_.Stop();
    }
    // connectToBus returns the existing connection for a name already in use, so OfferMutter and
    // OfferScreenSaver register on the same connection.
    QDBusConnection Services() {
        return QDBusConnection::connectToBus(address_, QStringLiteral("horolan-test-services"));
    }
    QDBusConnection Program() {
        return QDBusConnection::connectToBus(address_, QStringLiteral("horolan-test-program"));
    }
    void OfferMutter() {
        QDBusConnection bus = Services();
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor")));
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"), &mutter_,
                                       QDBusConnection::ExportAllSlots));
    }
    void OfferScreenSaver() {
        QDBusConnection bus = Services();
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/ScreenSaver"), &screenSaver_,
                                       QDBusConnection::ExportAllSlots));
    }

    PrivateSessionBus bus_;
    QString address_;
    QThread services_;
    FakeMutter mutter_;
    FakeScreenSaver screenSaver_;
};

}  // namespace

// Both services answer, yet the Mutter source is chosen. Its value is read again on each call, as
// the change to 1500 shows.
TEST_F(PrivateBus, GnomesIdleMonitorComesFirstAndAnswersInMilliseconds) {
    OfferScreenSaver();
    OfferMutter();
    mutter_.Idle = 5'000'000'000ULL;  // 58 days: the 64 bit answer is kept whole
    screenSaver_.Idle = 7;
    const auto source = DBusIdleTime::OpenFirst(Program());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Name(), QStringLiteral("GNOME's idle monitor"));
    EXPECT_EQ(source->IdleMilliseconds(), 5'000'000'000LL);
    mutter_.Idle = 1500;
    EXPECT_EQ(source->IdleMilliseconds(), 1500);
}

// A refusal after opening gives nullopt for that one look, while a service refusing from the start
// makes OpenFirst return nothing.
TEST_F(PrivateBus, TheScreenSaverServiceWhereItAnswersAndNothingWhereItRefuses) {
    OfferScreenSaver();
    screenSaver_.Idle = 42000;
    const auto source = DBusIdleTime::OpenFirst(Program());
    ASSERT_TRUE(source);
    EXPECT_EQ(source->Name(), QStringLiteral("the desktop's screen saver service"));
    EXPECT_EQ(source->IdleMilliseconds(), 42000);
    // A refusal later is one look without an answer.
    screenSaver_.Refuse = true;
    EXPECT_EQ(source->IdleMilliseconds(), std::nullopt);
    // Refused from the start (KDE under Wayland): not used at all.
    EXPECT_FALSE(DBusIdleTime::OpenFirst(Program()));
}

// Both an empty bus and a connection that never connected give no source.
TEST_F(PrivateBus, ABusWithoutEitherServiceOffersNoIdleTime) {
    EXPECT_FALSE(DBusIdleTime::OpenFirst(Program()));
    EXPECT_FALSE(DBusIdleTime::OpenFirst(QDBusConnection(QStringLiteral("not connected"))));
}

#include "DBusIdleTimeTest.moc"
