// Run with a locale whose short date has a two-digit year (en_US): the session editor shows that
// form, and a session it writes stays in its own century.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>

#include "EditHarness.h"
#include "FixtureBuilder.h"
#include "edit/SpinButton.h"
#include "edit/frmEditSessionData.h"

// Fails at once unless the system short date has "yy" but not "yyyy", so a four-digit-year locale
// stops the test instead of letting it pass without covering two-digit years.
TEST(TwoDigitYears, ASessionIn1999StaysIn1999AfterAccept) {
    const QString shortDate = QLocale::system().dateFormat(QLocale::ShortFormat);
    ASSERT_TRUE(shortDate.contains(QStringLiteral("yy")) && !shortDate.contains(QStringLiteral("yyyy")))
        << "the test needs a two-digit-year locale, not " << shortDate.toStdString();
    EditHarness h;
    const QString path = h.Path(QStringLiteral("old.mdb"));
    qint64 session = 0;
    {
        FixtureBuilder fixture(path);
        const qint64 client = fixture.AddClient(QStringLiteral("No Client"));
        const qint64 project = fixture.AddProject(QStringLiteral("Millennium"), client);
        session = fixture.AddSession(project, DateTime::FromParts(1999, 3, 2, 9, 0, 0),
                                     DateTime::FromParts(1999, 3, 2, 17, 0, 0), QStringLiteral("Y2K audit"));
        fixture.Close();
    }
    h.Open(path);
    editForm& w = h.OpenForm();
    h.ChooseTab(3);
    // The session grid shows the locale's short date, so 2 March 1999 appears with the year as
    // "99".
    EXPECT_TRUE(w.DateOn->text().startsWith(QStringLiteral("3/2/99 9:00:00")))
        << w.DateOn->text().toStdString();
    // The callback is registered before the click on sscomEdit that opens the editor as a modal
    // window, and it runs inside that window.
    h.Script.ExpectModal(QStringLiteral("frmEditSessionData"), [&](QWidget& window) {
        auto& editor = static_cast<frmEditSessionData&>(window);
        editor.show();
        EXPECT_TRUE(editor.LogOn->text().startsWith(QStringLiteral("3/2/99 ")))
            << editor.LogOn->text().toStdString();
        // One step up on the end's adjuster moves 17:00 to 17:01, so Accept must write the session
        // back. The stored start must then still read 1999 even though the editor showed only
        // "99".
        editor.LogOffAdjust->UpButton->click();
        editor.Accept->click();
    });
    Click(w.sscomEdit);
    EXPECT_EQ(h.Column(QStringLiteral("SELECT DateOn || ' / ' || DateOff FROM Sessions WHERE SessionNo = ?1"),
                       {session}),
              QStringList({"1999-03-02 09:00:00 / 1999-03-02 17:01:00"}));
}
