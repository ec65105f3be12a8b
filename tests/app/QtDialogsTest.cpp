#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "RealWindows.h"
#include "app/QtDialogs.h"
#include "kit/ModalLoop.h"

TEST(QtDialogs, FiltersBecomeQtNameFilters) {
    EXPECT_EQ(QtNameFilters(QStringLiteral("Database (*.mdb)|*.mdb")),
              QStringList{QStringLiteral("Database (*.mdb)")});
    EXPECT_EQ(QtNameFilters(QStringLiteral("Text|*.txt;*.csv|All files|*.*")),
              (QStringList{QStringLiteral("Text (*.txt *.csv)"), QStringLiteral("All files (*.*)")}));
    EXPECT_TRUE(QtNameFilters(QString()).isEmpty());
}

// The message box shows the text, title and icon asked for, exactly the buttons asked for, and
// answers with the button pressed.
TEST(QtDialogs, MessageBoxesShowExactlyTheButtonsAskedFor) {
    const struct {
        MsgIcon icon;
        QMessageBox::Icon qtIcon;
        MsgButtons buttons;
        QMessageBox::StandardButtons qtButtons;
        QMessageBox::StandardButton press;
        MsgResult answer;
    } cases[] = {
        {MsgIcon::Exclamation, QMessageBox::Warning, MsgButtons::OK, QMessageBox::Ok, QMessageBox::Ok,
         MsgResult::OK},
        {MsgIcon::None, QMessageBox::NoIcon, MsgButtons::YesNoCancel,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No, MsgResult::No},
        {MsgIcon::None, QMessageBox::NoIcon, MsgButtons::YesNo, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, MsgResult::Yes},
        {MsgIcon::Exclamation, QMessageBox::Warning, MsgButtons::YesNoCancel,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel, MsgResult::Cancel},
    };
    for (const auto& c : cases) {
        bool seen = false;
        WhenModalShows<QMessageBox>(seen, [&](QMessageBox& box) {
            EXPECT_EQ(box.text(), QStringLiteral("Database file x exists. Continue?"));
            EXPECT_EQ(box.windowTitle(), QStringLiteral("File Exists"));
            EXPECT_EQ(box.icon(), c.qtIcon);
            EXPECT_EQ(box.standardButtons(), c.qtButtons);
            box.button(c.press)->click();
        });
        QtDialogs dialogs;
        const MsgResult result = dialogs.MsgBox(QStringLiteral("Database file x exists. Continue?"),
                                                QStringLiteral("File Exists"), c.icon, c.buttons);
        EXPECT_TRUE(seen);
        EXPECT_EQ(result, c.answer) << MsgResultName(result).toStdString();
    }
}

TEST(QtDialogs, AModalWindowReturnsWhenItIsClosed) {
    QWidget window;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.windowModality(), Qt::ApplicationModal);
        window.close();
    });
    QtDialogs().ShowModal(window);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.windowModality(), Qt::NonModal);
}

// A modal loop ends when its window is closed, never when the window is hidden (as a window standing
// in for it hides it) or minimised; a close the window refuses keeps it open and its loop running.
TEST(QtDialogs, AModalLoopEndsOnlyWhenItsWindowIsClosed) {
    class Refusing final : public QWidget {
      public:
        int Refusals = 0;

      protected:
        void closeEvent(QCloseEvent* event) override {
            if (Refusals > 0) {
                --Refusals;
                event->ignore();
            }
        }
    };
    const struct {
        const char* what;
        bool dialog;
        int refusals;
        WindowStep away;
        WindowStep back;
    } cases[] = {
        {"plain window hidden and shown again", false, 0, [](QWidget& w) { w.hide(); },
         [](QWidget& w) { w.show(); }},
        {"dialog hidden and shown again", true, 0, [](QWidget& w) { w.hide(); },
         [](QWidget& w) { w.show(); }},
        {"plain window minimised and restored", false, 0, [](QWidget& w) { w.showMinimized(); },
         [](QWidget& w) { w.showNormal(); }},
        {"dialog minimised and restored", true, 0, [](QWidget& w) { w.showMinimized(); },
         [](QWidget& w) { w.showNormal(); }},
        {"plain window refusing a close", false, 1, [](QWidget& w) { w.close(); }, [](QWidget&) {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QWidget> window;
        if (c.dialog) {
            window = std::make_unique<QDialog>();
        } else {
            auto refusing = std::make_unique<Refusing>();
            refusing->Refusals = c.refusals;
            window = std::move(refusing);
        }
        bool closed = false;
        const bool ran = ShowModalForReal(*window, {c.away, c.back, [&](QWidget& w) {
                                                        EXPECT_TRUE(w.isVisible());
                                                        EXPECT_FALSE(w.isMinimized());
                                                        EXPECT_EQ(QApplication::activeModalWidget(), &w);
                                                        closed = true;
                                                        w.close();
                                                    }});
        EXPECT_TRUE(ran) << "the loop ended before the window was closed";
        EXPECT_TRUE(closed);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->windowModality(), Qt::NonModal);
    }
}

// A window whose close asks something first (a question's loop runs inside its close, as the edit
// window's does about a rename not yet saved) ends its loop once the answer has let it close.
TEST(QtDialogs, AModalLoopEndsWhenAWindowClosesAfterAskingFirst) {
    class Asking final : public QWidget {
      protected:
        void closeEvent(QCloseEvent* event) override {
            QEventLoop question;
            QTimer::singleShot(100, &question, &QEventLoop::quit);
            question.exec();
            QWidget::closeEvent(event);
        }
    };
    auto* window = new Asking;
    QPointer<QWidget> alive(window);
    QTimer::singleShot(0, window, [window] { window->close(); });
    bool stuck = false;
    QTimer::singleShot(3000, [&] {
        if (alive) {
            stuck = true;
            delete alive.data();  // ends the loop that the close did not
        }
    });
    RunModalLoop(*window);
    EXPECT_FALSE(stuck) << "the loop ran on after the window had closed";
    delete alive.data();
}

// The prompt is wide enough for its whole title and for a name of the longest length, and answers
// with the text typed, or nothing when cancelled.
TEST(QtDialogs, ThePromptShowsItsTitleAndALongestNameWhole) {
    const QString title = QStringLiteral("Add New Project to Database");
    const QString name = QStringLiteral("Renovation of the east wing, phase two: windows 45");
    ASSERT_EQ(name.size(), 50);
    for (const bool accept : {true, false}) {
        bool seen = false;
        WhenModalShows<QInputDialog>(seen, [&](QInputDialog& dialog) {
            auto* box = dialog.findChild<QLineEdit*>();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QStringLiteral("Garden"));
            box->setText(name);
            const int textRoom =
                box->contentsRect().width() - 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
            EXPECT_GE(textRoom, box->fontMetrics().horizontalAdvance(name));
            EXPECT_GE(dialog.width(), dialog.fontMetrics().horizontalAdvance(title) + 100);
            if (accept) {
                dialog.accept();
            } else {
                dialog.reject();
            }
        });
        QtDialogs dialogs;
        const std::optional<QString> answer =
            dialogs.InputBox(QStringLiteral("Enter Project Title"), title, QStringLiteral("Garden"));
        EXPECT_TRUE(seen);
        EXPECT_EQ(answer, accept ? std::optional<QString>(name) : std::nullopt);
    }
}

// The printer choice lists the choices, preset to the current one, and answers with the one taken.
TEST(QtDialogs, ThePrinterChoiceOffersTheChoicesAndGivesTheOneTaken) {
    for (const bool accept : {true, false}) {
        bool seen = false;
        WhenModalShows<QInputDialog>(seen, [&](QInputDialog& dialog) {
            EXPECT_EQ(dialog.comboBoxItems(),
                      (QStringList{QStringLiteral("Office"), QStringLiteral("PDF file")}));
            EXPECT_EQ(dialog.textValue(), QStringLiteral("PDF file"));
            if (accept) {
                dialog.setTextValue(QStringLiteral("Office"));
                dialog.accept();
            } else {
                dialog.reject();
            }
        });
        QtDialogs dialogs;
        const std::optional<QString> chosen = dialogs.ChoosePrinter(
            {QStringLiteral("Office"), QStringLiteral("PDF file")}, QStringLiteral("PDF file"));
        EXPECT_TRUE(seen);
        EXPECT_EQ(chosen, accept ? std::optional<QString>(QStringLiteral("Office")) : std::nullopt);
    }
}

// The font dialog starts on the font given and answers with the family and size chosen.
TEST(QtDialogs, TheFontDialogStartsOnTheFontGiven) {
    for (const bool accept : {true, false}) {
        bool seen = false;
        WhenModalShows<QFontDialog>(seen, [&](QFontDialog& dialog) {
            EXPECT_EQ(dialog.currentFont().pointSizeF(), 12.0);
            if (accept) {
                QFont font = dialog.currentFont();
                font.setPointSize(14);
                dialog.setCurrentFont(font);
                dialog.accept();
            } else {
                dialog.reject();
            }
        });
        QtDialogs dialogs;
        const std::optional<FontChoice> chosen =
            dialogs.ChooseFont(FontChoice{QStringLiteral("Arial"), 12.0});
        EXPECT_TRUE(seen);
        ASSERT_EQ(chosen.has_value(), accept);
        if (accept) {
            EXPECT_EQ(chosen->Size, 14.0);
            EXPECT_FALSE(chosen->Name.isEmpty());
        }
    }
}

// A Yes/No question closed by Escape or by its close box is answered neither Yes nor No: the caller
// learns that the user backed out. Boxes with a Cancel or a single button answer with that button.
TEST(QtDialogs, EscapeOrTheCloseBoxOnAYesNoQuestionAnswersCancel) {
    const struct {
        MsgButtons buttons;
        bool escape;  // otherwise the close box
        MsgResult answer;
    } cases[] = {
        {MsgButtons::YesNo, true, MsgResult::Cancel},        {MsgButtons::YesNo, false, MsgResult::Cancel},
        {MsgButtons::YesNoCancel, true, MsgResult::Cancel},  {MsgButtons::OK, true, MsgResult::OK},
        {MsgButtons::YesNoCancel, false, MsgResult::Cancel},
    };
    for (const auto& c : cases) {
        bool seen = false;
        WhenModalShows<QMessageBox>(seen, [&](QMessageBox& box) {
            if (c.escape) {
                // Where the keyboard is: on the box's default button, as a user meets it.
                QWidget* focus = box.focusWidget();
                QTest::keyClick(focus != nullptr ? focus : &box, Qt::Key_Escape);
            } else {
                box.close();
            }
            // A box that did not close would hold the test: press its first button.
            QTimer::singleShot(500, [open = QPointer<QMessageBox>(&box)] {
                if (open && QApplication::activeModalWidget() == open) {
                    ADD_FAILURE() << "the box stayed open";
                    open->buttons().constFirst()->click();
                }
            });
        });
        QtDialogs dialogs;
        const MsgResult result = dialogs.MsgBox(QStringLiteral("Do you want to delete the sessions?"),
                                                QStringLiteral("Horolan"), MsgIcon::Exclamation, c.buttons);
        EXPECT_TRUE(seen);
        EXPECT_EQ(result, c.answer) << MsgButtonsName(c.buttons).toStdString() << " escape " << c.escape
                                    << " gave " << MsgResultName(result).toStdString();
    }
}

// A path on a line of its own is shown whole, never broken at its separators as a long line is
// wrapped; the prose around it may wrap.
TEST(QtDialogs, APathOnALineOfItsOwnIsShownWhole) {
    const QString was =
        QStringLiteral("/home/ann/Documents/Time logs/Clients of 2026/Spring and summer/work.mdb");
    const QString kept =
        QStringLiteral("/home/ann/Documents/Time logs/Clients of 2026/Spring and summer/work (replaced).mdb");
    const QString text = QStringLiteral("The file that had the name\n%1\nis kept as\n%2").arg(was, kept);
    bool seen = false;
    WhenModalShows<QMessageBox>(seen, [&](QMessageBox& box) {
        auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(box.text(), text);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("File Exists"));
        EXPECT_EQ(box.icon(), QMessageBox::Information);
        EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
        // Each line fits the text's width, so the label is as tall as its four lines, no taller.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(kept));
        EXPECT_LE(label->heightForWidth(label->width()),
                  4 * label->fontMetrics().lineSpacing() + 2 * label->margin() + 4);
        box.button(QMessageBox::Ok)->click();
    });
    QtDialogs().MsgBox(text, QStringLiteral("File Exists"), MsgIcon::Information, MsgButtons::OK);
    EXPECT_TRUE(seen);
}
