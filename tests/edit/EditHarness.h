#pragma once

#include <QStringList>
#include <memory>

#include "WindowHarness.h"
#include "edit/editForm.h"

class QAbstractButton;
class QComboBox;

// The rows of the usual fixture, by their counters.
struct EditFixture {
    qint64 NoClient = 0;
    qint64 Acme = 0;
    qint64 Bloggs = 0;
    qint64 Garden = 0;   // Acme: three sessions, stored out of log-on order
    qint64 Shed = 0;     // Bloggs: one session
    qint64 Kitchen = 0;  // Acme: no session
    qint64 GardenFirst = 0;
    qint64 GardenSecond = 0;
    qint64 GardenThird = 0;
    qint64 ShedOnly = 0;
};

// One edit window over a database of its own, as the main window opens it.
struct EditHarness : WindowHarness {
    std::unique_ptr<editForm> Form;

    ~EditHarness();
    // Builds the usual fixture and makes it the current database.
    EditFixture UseStandardDatabase();
    // Loads the window and shows it, which is its first activation.
    editForm& OpenForm();
    void ChooseTab(int tab);  // 1 client, 2 project, 3 session
    // The values one query finds, as text, one per row.
    QStringList Column(const QString& sql, const std::vector<Value>& values = {});
    qint64 Number(const QString& sql, const std::vector<Value>& values = {});
};

void Click(QAbstractButton* button);
// Picks an entry of a combo box as a user does.
void Pick(QComboBox* box, const QString& text);
// The texts of a combo box's entries.
QStringList Entries(const QComboBox* box);
void PressEnter(QWidget* widget);
