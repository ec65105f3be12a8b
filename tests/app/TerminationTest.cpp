#include <gtest/gtest.h>
#include <signal.h>

#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>

#include "MainWindowHarness.h"
#include "app/Termination.h"
#include "kit/ModalLoop.h"

namespace {

// A window that asks before it closes, as one with a change not yet saved does: the answer is
// scripted.
class AskingWindow final : public QDialog {
  public:
    bool Stay = false;
    int Asked = 0;

  protected:
    void closeEvent(QCloseEvent* event) override {
        ++Asked;
        if (Stay) {
            event->ignore();
        } else {
            QDialog::closeEvent(event);
        }
    }
};

}  // namespace

// Ended from outside with two windows open over the main window (the preview and page setup over
// it, say): they close from the top down, each loop returning to its caller while the database is
// still open, and the main window unloads last. A window that refuses to close ends the ending,
// and the program goes on whole.
TEST(Termination, WindowsCloseFromTheTopDownBeforeTheMainWindowUnloads) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "the lower window refuses" : "every window closes");
        MainWindowHarness h;
        const QString path = h.Path(QStringLiteral("work.mdb"));
        MakeStandardDatabase(path);
        frmMain& main = h.LoadWith(path);
        main.show();
        TerminationWatch watch(main);
        const auto databaseOpen = [&h] { return h.State.CurrentDb != nullptr; };

        AskingWindow lower;
        lower.Stay = refused;
        std::vector<std::string> order;
        QEventLoop program;  // the program's own loop
        QTimer::singleShot(0, [&] {
            QTimer::singleShot(0, [&] {
                QDialog upper;
                QTimer::singleShot(0, [] { ::raise(SIGTERM); });
                RunModalLoop(upper);
                order.push_back(databaseOpen() ? "upper returned, database open"
                                               : "upper returned, database closed");
            });
            RunModalLoop(lower);
            order.push_back(databaseOpen() ? "lower returned, database open"
                                           : "lower returned, database closed");
        });
        // While the lower window is still open after its refusal: what the user then sees.
        struct {
            bool seen = false;
            bool databaseOpen = false;
            bool lowerShown = false;
            bool mainShown = false;
        } afterRefusal;
        QTimer watchdog;
        watchdog.setInterval(20);
        int waited = 0;
        int settling = 0;
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            ++waited;
            if (refused && !afterRefusal.seen && lower.Asked > 0 && waited > 25) {
                afterRefusal = {true, databaseOpen(), lower.isVisible(), main.isVisible()};
                // The program goes on: the window closes when the user closes it later.
                lower.Stay = false;
                lower.close();
            }
            // Once the refused window has returned too, a moment more shows that nothing unloads.
            const bool settled = afterRefusal.seen && order.size() == 2 && ++settling > 10;
            if (!databaseOpen() || settled || waited > 500) {
                program.quit();
            }
        });
        watchdog.start();
        program.exec();

        EXPECT_EQ(lower.Asked, refused ? 2 : 1);
        EXPECT_EQ(order, (std::vector<std::string>{"upper returned, database open",
                                                   "lower returned, database open"}));
        if (!refused) {
            EXPECT_FALSE(databaseOpen()) << "the main window did not unload";
            EXPECT_FALSE(main.isVisible());
            continue;
        }
        EXPECT_TRUE(afterRefusal.seen);
        EXPECT_TRUE(afterRefusal.lowerShown);
        EXPECT_TRUE(afterRefusal.databaseOpen) << "unloaded although a window refused to close";
        EXPECT_TRUE(afterRefusal.mainShown);
        EXPECT_TRUE(databaseOpen());
    }
}
