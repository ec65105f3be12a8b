/*
 * Test helpers for the edit window. EditHarness builds a fixture database, makes it current, then
 * opens and shows an editForm over it, and reads query results back as text. The free functions
 * drive buttons, combo boxes and keys as a user would. Tests open a database first, through
 * UseStandardDatabase or Open, and only then call OpenForm, which builds the form from the
 * harness's Context().
 */
#include "EditHarness.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QTabBar>
#include <QTest>

#include "FixtureBuilder.h"

EditHarness::~EditHarness() {
    // Destroys the window in the destructor body, while the rest of the harness it was built
    // against still exists.
    Form.reset();
}

EditFixture EditHarness::UseStandardDatabase() {
    const QString path = Path(QStringLiteral("edit.mdb"));
    EditFixture f;
    {
        // The builder lives only in this block, and it is closed and gone before Open reads the
        // same file.
        FixtureBuilder fixture(path);
        f.NoClient = fixture.AddClient(QStringLiteral("No Client"));
        f.Acme = fixture.AddClient(QStringLiteral("Acme"));
        f.Bloggs = fixture.AddClient(QStringLiteral("Bloggs"));
        f.Garden = fixture.AddProject(QStringLiteral("Garden"), f.Acme);
        f.Shed = fixture.AddProject(QStringLiteral("Shed"), f.Bloggs);
        f.Kitchen = fixture.AddProject(QStringLiteral("Kitchen"), f.Acme);
        // Sessions are added out of log-on order (the 20th, the 10th, Shed's 12th, then the 15th),
        // so tests can see the window sort them; Kitchen gets none.
        f.GardenThird =
            fixture.AddSession(f.Garden, DateTime::FromParts(2026, 2, 20, 9, 0, 0),
                               DateTime::FromParts(2026, 2, 20, 11, 59, 31), QStringLiteral("Hedge"));
        f.GardenFirst =
            fixture.AddSession(f.Garden, DateTime::FromParts(2026, 2, 10, 8, 0, 0),
                               DateTime::FromParts(2026, 2, 10, 8, 59, 30), QStringLiteral("Digging"));
        f.ShedOnly = fixture.AddSession(f.Shed, DateTime::FromParts(2026, 2, 12, 14, 0, 0),
                                        DateTime::FromParts(2026, 2, 12, 15, 30, 0), QStringLiteral("Roof"));
        f.GardenSecond =
            fixture.AddSession(f.Garden, DateTime::FromParts(2026, 2, 15, 13, 0, 0),
                               DateTime::FromParts(2026, 2, 15, 14, 0, 0), QStringLiteral("Planting"));
        fixture.Close();
    }
    Open(path);
    return f;
}

editForm& EditHarness::OpenForm() {
    Form = std::make_unique<editForm>(Context());
    Form->show();
    return *Form;
}

void EditHarness::ChooseTab(int tab) {
    // Tabs are numbered from 1 here and from 0 in the tab bar.
    Form->TabStrip1->setCurrentIndex(tab - 1);
}

QStringList EditHarness::Column(const QString& sql, const std::vector<Value>& values) {
    QStringList texts;
    Statement st = State.CurrentDb->SharedConnection()->Prepare(sql);
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Parameters bind from 1, so values[0] fills ?1.
        st.Bind(static_cast<int>(i + 1), values[i]);
    }
    while (st.Step()) {
        // Only the first column of each row is read, as text.
        texts << st.Text(0);
    }
    return texts;
}

qint64 EditHarness::Number(const QString& sql, const std::vector<Value>& values) {
    const QStringList texts = Column(sql, values);
    // Exactly one row is expected. With none, -1 comes back so the test fails without reading an
    // empty list; with several, the first is used.
    EXPECT_EQ(texts.size(), 1) << sql.toStdString();
    return texts.isEmpty() ? -1 : texts.front().toLongLong();
}

void Click(QAbstractButton* button) {
    // An ASSERT in a void function only returns from it. A hidden control, such as one on another
    // tab, is refused rather than clicked.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible()) << button->objectName().toStdString();
    button->click();
}

void Pick(QComboBox* box, const QString& text) {
    const int index = box->findText(text, Qt::MatchExactly);
    // findText gives -1 when no entry matches exactly.
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not raise activated, which Qt sends only for user picks, so it is
    // emitted here to reach the window's handlers.
    emit box->activated(index);
}

QStringList Entries(const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
        texts << box->itemText(i);
    }
    return texts;
}

void PressEnter(QWidget* widget) {
    QTest::keyClick(widget, Qt::Key_Return);
}
