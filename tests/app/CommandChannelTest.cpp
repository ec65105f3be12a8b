/*
 * Tests the command line's channel to a running instance from both ends in one process. Each test
 * that needs a running program takes the single-instance lock, so RunCommandLine sends the command
 * instead of acting itself. ServerThread starts a CommandServer on its own thread and returns only
 * once Listen has been tried. Run builds a CommandLineSetting from an in-memory settings store,
 * the lock path and two string-backed streams, and hands back the exit code and both texts.
 * FakeCommands records each request and returns one fixed reply, which lets the tests compare what
 * was printed with that reply and what was asked with the cases.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>
#include <QThread>
#include <cstring>
#include <functional>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "MemorySettingsStore.h"
#include "QStringPrinter.h"
#include "TempFolder.h"
#include "Unprivileged.h"
#include "app/CommandChannel.h"
#include "app/CommandLine.h"
#include "app/CommandServer.h"
#include "app/SingleInstance.h"

// The command line's channel to the running program, both ends in this process: the server on a
// thread of its own (the client waits for its answer), answering through a stand-in for the
// window's logging.

namespace {

// Says what it was asked and answers what the test tells it to.
class FakeCommands final : public LoggingCommands {
  public:
    // An empty project still gives the trailing space after "log-in", which is what the bare
    // --log-in case expects.
    CommandReply LogIn(const QString& project) override { return Asked(QStringLiteral("log-in ") + project); }
    CommandReply LogOut() override { return Asked(QStringLiteral("log-out")); }
    CommandReply Toggle() override { return Asked(QStringLiteral("toggle")); }
    CommandReply Status() override { return Asked(QStringLiteral("status")); }
    // Dates go out in ISO form and projects are joined with '|' inside brackets. An empty list
    // shows as "[]", and an empty outFile leaves a trailing space, as the second export case
    // expects.
    CommandReply Export(QDate from, QDate to, const QStringList& projects, const QString& outFile) override {
        return Asked(
            QStringLiteral("export %1 %2 [%3] %4")
                .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate), projects.join(u'|'), outFile));
    }

    // Each append happens on the server's thread, so the tests end that thread (by scope, or quit
    // and wait) before they compare this list.
    QStringList asked;  // read once the server's thread has ended
    // A code other than Done, plus text holding quotes, a carriage return and newlines, lets the
    // byte-for-byte comparisons show that the channel carries each of these unchanged.
    CommandReply reply{ExitCode::Refused, QStringLiteral("out \"quoted\"\r\nline\n"),
                       QStringLiteral("horolan: err\n")};

  private:
    // Every command gets the same reply, so any difference between tests lies in what was asked.
    CommandReply Asked(const QString& what) {
        asked << what;
        return reply;
    }
};

// A server listening on a thread with its own event loop until the test ends.
class ServerThread final : public QThread {
  public:
    // The constructor blocks on the semaphore until run has called Listen. That makes listening
    // already set when the constructor returns, because run assigns it before the release.
    ServerThread(QString path, LoggingCommands& commands) : path_(std::move(path)), commands_(commands) {
        start();
        ready_.acquire();
    }
    // quit ends exec's loop and wait joins the thread, so the CommandServer on run's stack is gone
    // before the destructor returns.
    ~ServerThread() override {
        quit();
        wait();
    }
    bool listening = false;

  protected:
    // The server is built on this thread's stack, so it listens and serves in the event loop exec
    // runs here, and it is destroyed when exec returns.
    void run() override {
        CommandServer server(commands_);
        listening = server.Listen(path_);
        ready_.release();
        exec();
    }

  private:
    QString path_;
    LoggingCommands& commands_;
    // Starts at zero, so the constructor's acquire waits for the single release in run.
    QSemaphore ready_;
};

struct Outcome {
    // Stays -1 until RunCommandLine returns.
    int code = -1;
    QString out;
    QString err;
};

class CommandChannelTest : public ::testing::Test {
  protected:
    QString Lock() const { return folder_.File(QStringLiteral("horolan.lock")); }
    // The socket path comes from the lock path, so tests that take the lock and tests that listen
    // agree on one file.
    QString Socket() const { return CommandChannel::SocketPathBeside(Lock()); }

    // The program name goes in front as argv[0]. The reply wait is bounded at 5000 ms. The streams
    // are flushed so that text buffered in them reaches the strings before they are returned.
    Outcome Run(QStringList arguments) {
        arguments.prepend(QStringLiteral("horolan"));
        Outcome outcome;
        QTextStream out(&outcome.out);
        QTextStream err(&outcome.err);
        CommandLineSetting setting{[] { return std::make_unique<MemorySettingsStore>(); }, Lock(), out, err};
        setting.ReplyTimeoutMs = 5000;
        outcome.code = RunCommandLine(arguments, setting);
        out.flush();
        err.flush();
        return outcome;
    }

    TempFolder folder_;
    FakeCommands fake_;
};

}  // namespace

TEST_F(CommandChannelTest, TheSocketLiesBesideTheLock) {
    // For example, "/run/user/1000/horolan.lock" becomes "horolan.sock" in the same folder: only
    // the ending changes.
    EXPECT_EQ(CommandChannel::SocketPathBeside(QStringLiteral("/run/user/1000/horolan.lock")),
              QStringLiteral("/run/user/1000/horolan.sock"));
}

// While the program runs (it holds the lock), each command goes to it and its answer is printed
// with its exit code, to the byte.
TEST_F(CommandChannelTest, WhileTheProgramRunsEachCommandIsItsToAnswer) {
    // Holding the lock is what makes RunCommandLine see a running program and send each command
    // over the socket.
    SingleInstance running(Lock());
    ASSERT_TRUE(running.TryAcquire());
    struct Case {
        QStringList arguments;
        QString asked;
    };
    // The first export's relative --out "june.txt" is expected as a path under the current
    // directory, so the client resolves it before sending. The second export has neither projects
    // nor --out.
    const Case cases[] = {
        {{QStringLiteral("--log-in"), QStringLiteral("Shed roof")}, QStringLiteral("log-in Shed roof")},
        {{QStringLiteral("--log-in")}, QStringLiteral("log-in ")},
        {{QStringLiteral("--log-out")}, QStringLiteral("log-out")},
        {{QStringLiteral("--toggle")}, QStringLiteral("toggle")},
        {{QStringLiteral("--status")}, QStringLiteral("status")},
        {{QStringLiteral("--export"), QStringLiteral("2025-06-01"), QStringLiteral("2025-06-30"),
          QStringLiteral("--project"), QStringLiteral("Garden"), QStringLiteral("--project"),
          QStringLiteral("Shed"), QStringLiteral("--out"), QStringLiteral("june.txt")},
         QStringLiteral("export 2025-06-01 2025-06-30 [Garden|Shed] ") +
             QDir::current().filePath("june.txt")},
        {{QStringLiteral("--export"), QStringLiteral("2025-06-01"), QStringLiteral("2025-06-01")},
         QStringLiteral("export 2025-06-01 2025-06-01 [] ")},
    };
    // Built in the order of the cases, so comparing it with asked checks both the order and that
    // each command arrived once.
    QStringList expected;
    {
        // The inner scope destroys the server, quitting and joining its thread, before asked is
        // read below.
        ServerThread server(Socket(), fake_);
        ASSERT_TRUE(server.listening);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.arguments.join(u' ').toStdString());
            const Outcome outcome = Run(c.arguments);
            // Every case expects the reply's own code and texts, which shows that the client
            // prints what the server answered.
            EXPECT_EQ(outcome.code, ExitCode::Refused);
            EXPECT_EQ(outcome.out, fake_.reply.Out);
            EXPECT_EQ(outcome.err, fake_.reply.Err);
            expected << c.asked;
        }
    }
    EXPECT_EQ(fake_.asked, expected);
}

// Refused before anything is sent: the import (the program holds its database), another database,
// a period that is none.
TEST_F(CommandChannelTest, WhileTheProgramRunsSomeCommandsAreRefusedHere) {
    SingleInstance running(Lock());
    ASSERT_TRUE(running.TryAcquire());
    const QString file = folder_.File(QStringLiteral("toggl.csv"));
    WriteFileBytes(file, "Client,Project,Description,Start date,Start time,End date,End time,Duration\n");
    struct Case {
        QStringList arguments;
        int code;
        QString told;
    };
    // In the last case, from 2025-06-30 comes after to 2025-06-01. The message names both dates,
    // and the exit code is BadUsage rather than Running.
    const Case cases[] = {
        {{QStringLiteral("--import"), file, QStringLiteral("--database"),
          folder_.File(QStringLiteral("a.mdb"))},
         ExitCode::Running,
         QStringLiteral("Horolan is running and holds the database. Import with File > Import...")},
        {{QStringLiteral("--status"), QStringLiteral("--database"), folder_.File(QStringLiteral("a.mdb"))},
         ExitCode::Running,
         QStringLiteral("Leave out --database, or close Horolan first.")},
        {{QStringLiteral("--export"), QStringLiteral("2025-06-30"), QStringLiteral("2025-06-01")},
         ExitCode::BadUsage,
         QStringLiteral("The period ends (2025-06-01) before it starts (2025-06-30).")},
    };
    // No request should arrive, so the server's listening state is not asserted here; only asked
    // is checked once the thread has ended.
    ServerThread server(Socket(), fake_);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Outcome outcome = Run(c.arguments);
        EXPECT_EQ(outcome.code, c.code);
        EXPECT_TRUE(outcome.err.contains(c.told)) << outcome.err.toStdString();
    }
    // Quit and join first, since any request would be recorded on the server's thread.
    server.quit();
    server.wait();
    EXPECT_TRUE(fake_.asked.isEmpty());
}

TEST_F(CommandChannelTest, AProgramThatCannotBeReachedIsSaidSo) {
    SingleInstance running(Lock());  // a program that holds the lock and does not listen
    ASSERT_TRUE(running.TryAcquire());
    // Nothing listens on the socket path, so the client reports Running with its reason after the
    // colon and prints nothing to out.
    const Outcome outcome = Run({QStringLiteral("--toggle")});
    EXPECT_EQ(outcome.code, ExitCode::Running);
    EXPECT_TRUE(outcome.err.startsWith(QStringLiteral("horolan: Horolan is running but cannot be reached: ")))
        << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, QString());
}

// A program that takes the connection and never answers: the client gives up in its time.
TEST_F(CommandChannelTest, AReplyThatNeverComesEndsInItsTime) {
    // The connection is queued by the listening socket, but this thread never enters an event loop
    // to serve it, so no reply is ever written.
    QLocalServer silent;
    ASSERT_TRUE(silent.listen(Socket()));
    QElapsedTimer took;
    took.start();
    // 300 ms comes out as "0.3 seconds" in the message. The 3000 ms bound leaves a wide margin
    // while still catching a client that waits far past its time.
    const CommandReply reply = CommandChannel::Send(Socket(), CommandRequest{}, 300);
    EXPECT_LT(took.elapsed(), 3000);
    EXPECT_EQ(reply.Code, ExitCode::Running);
    EXPECT_EQ(
        reply.Err,
        QStringLiteral("horolan: Horolan is running but cannot be reached: it did not answer within 0.3 "
                       "seconds.\n"));
}

// A request that is none is answered with why, and the commands are not asked.
TEST_F(CommandChannelTest, AMalformedRequestIsAnsweredAndNothingDone) {
    // Each line is refused by the server itself: not JSON, an array instead of an object, an
    // unknown command, a number among the projects, a relative out path, and a date not in ISO
    // form.
    const QByteArray lines[] = {
        "not json\n",
        "[\"status\"]\n",
        "{\"command\":\"format-disk\"}\n",
        "{\"command\":\"export\",\"from\":\"2025-06-01\",\"to\":\"2025-06-30\",\"projects\":[1]}\n",
        "{\"command\":\"export\",\"from\":\"2025-06-01\",\"to\":\"2025-06-30\",\"out\":\"rel.txt\"}\n",
        "{\"command\":\"export\",\"from\":\"June\",\"to\":\"2025-06-30\"}\n",
    };
    {
        ServerThread server(Socket(), fake_);
        for (const QByteArray& line : lines) {
            SCOPED_TRACE(line.toStdString());
            QLocalSocket socket;
            socket.connectToServer(Socket());
            ASSERT_TRUE(socket.waitForConnected(2000));
            socket.write(line);
            QByteArray received;
            // Reads until a newline arrives or 2 s pass without data. If the reply is incomplete,
            // ReadReply fails the assertion below.
            while (!received.contains('\n') && socket.waitForReadyRead(2000)) {
                received += socket.readAll();
            }
            const std::optional<CommandReply> reply = CommandChannel::ReadReply(received);
            ASSERT_TRUE(reply.has_value()) << received.toStdString();
            EXPECT_EQ(reply->Code, ExitCode::BadUsage);
            EXPECT_TRUE(reply->Err.startsWith(QStringLiteral("horolan: "))) << reply->Err.toStdString();
            EXPECT_EQ(reply->Out, QString());
        }
    }
    EXPECT_TRUE(fake_.asked.isEmpty());
}

// A peer of another user is refused even where the socket's file would let it in.
TEST_F(CommandChannelTest, APeerOfAnotherUserIsRefused) {
    // RunUnprivileged needs root to run its function as another user.
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to run a peer as another user";
    }
    ServerThread server(Socket(), fake_);
    ASSERT_TRUE(server.listening);
    // Opening the folder and the socket to every user means the file's permissions cannot stop the
    // peer, so only the server's own check of the peer's user can turn it away.
    QFile::setPermissions(folder_.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::WriteOther | QFileDevice::ExeOther);
    QFile::setPermissions(Socket(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadOther | QFileDevice::WriteOther);
    const QByteArray path = Socket().toLocal8Bit();
    // 0: connected and closed without an answer; 1: answered; 2: could not connect.
    const int outcome = RunUnprivileged([&] {
        const int peer = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The address is zeroed and at most one byte less than sun_path is copied, so the path
        // always ends in a zero byte.
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (connect(peer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            return 2;
        }
        const char request[] = "{\"command\":\"toggle\"}\n";
        // The server may have closed the connection already: no SIGPIPE, which would end the peer.
        if (send(peer, request, sizeof request - 1, MSG_NOSIGNAL) < 0) {
            return 0;
        }
        char answer[64];
        // read gives 0 when the server closes and -1 on error; both count as no answer.
        return read(peer, answer, sizeof answer) > 0 ? 1 : 0;
    });
    // 0 means the connection was made and closed unanswered. A 2 would mean the file's permissions
    // refused it, which would not exercise the server's check.
    EXPECT_EQ(outcome, 0);
    server.quit();
    server.wait();
    EXPECT_TRUE(fake_.asked.isEmpty());
}

// A socket of that name held by another user (a shared temporary folder) is told nothing.
TEST_F(CommandChannelTest, ASocketOfAnotherUserIsToldNothing) {
    if (getuid() != 0) {
        GTEST_SKIP() << "needs root to run a listener as another user";
    }
    QFile::setPermissions(folder_.Path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                              QFileDevice::WriteOther | QFileDevice::ExeOther);
    const QByteArray path = Socket().toLocal8Bit();
    // Written on the listener thread and read only after join.
    int heard = -1;  // 1: the listener was sent bytes; 0: none
    // RunUnprivileged blocks while its listener sits in accept, so it runs on a thread of its own
    // while this thread sends.
    std::thread listener([&] {
        heard = RunUnprivileged([&] {
            const int server = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
            if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                listen(server, 1) != 0) {
                return 2;
            }
            // Opening the socket to every user after bind lets this process connect. The
            // WriteOther bit it sets is also the signal the loop below waits for.
            chmod(path.constData(), 0777);
            const int peer = accept(server, nullptr, nullptr);
            pollfd wait{peer, POLLIN, 0};
            char bytes[64];
            // 1 if any byte arrives within 2 s of the connection, else 0.
            return poll(&wait, 1, 2000) > 0 && read(peer, bytes, sizeof bytes) > 0 ? 1 : 0;
        });
    });
    QElapsedTimer waited;
    waited.start();
    // Polls every 10 ms, for up to 5 s, until the socket file is open to others, so Send does not
    // run before the other user's listener is bound.
    while (!(QFileInfo(Socket()).permissions() & QFileDevice::WriteOther) && waited.elapsed() < 5000) {
        QThread::msleep(10);
    }
    // accept returns only after a connection, so join can finish only once Send has connected.
    // heard then shows whether anything was written before Send refused.
    const CommandReply reply = CommandChannel::Send(Socket(), CommandRequest{}, 3000);
    listener.join();
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(reply.Code, ExitCode::Running);
    EXPECT_EQ(reply.Err, QStringLiteral("horolan: Horolan is running but cannot be reached: the socket %1 is "
                                        "another user's.\n")
                             .arg(Socket()));
}
