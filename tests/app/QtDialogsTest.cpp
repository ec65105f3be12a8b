#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/QtDialogs.h"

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
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no message box";
                return;
            }
            seen = true;
            EXPECT_EQ(box->text(), QStringLiteral("Database file x exists. Continue?"));
            EXPECT_EQ(box->windowTitle(), QStringLiteral("File Exists"));
            EXPECT_EQ(box->icon(), c.qtIcon);
            EXPECT_EQ(box->standardButtons(), c.qtButtons);
            box->button(c.press)->click();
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
