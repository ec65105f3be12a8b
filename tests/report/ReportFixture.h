#pragma once

#include <QStringList>
#include <memory>

#include "FixtureBuilder.h"
#include "WindowHarness.h"
#include "report/ReportDocument.h"

// A report's test: a window harness with a small database open, the period March 2026 and the
// projects to report chosen.
struct ReportHarness : WindowHarness {
    qint64 Acme = 0, Bolt = 0;
    qint64 Alpha = 0, Beta = 0;

    // Fifteen words of seven letters: three lines in a description block 48 characters wide.
    static QStringList Words();
    static QString LongMemo() { return Words().join(u' '); }

    // Alpha (client Acme): 2 March 2026 09:00-10:30 with the long memo, 5 March 14:00:00-14:30:40
    // with no description. Beta (client Bolt): no sessions.
    void OpenStandard();
    // Builds the file with `build` and opens it.
    void OpenWith(const std::function<void(FixtureBuilder&)>& build);
    void Choose(std::initializer_list<qint64> projects);
    void Period(DateTime start, DateTime end);
    // Closes the database under the report; gives the reason the store then gives for a seek.
    QString CloseStore();
    // The report over the harness's state and printer, as the report window makes it.
    ReportDocument& Document();

  private:
    std::unique_ptr<ReportDocument> document_;
};

class QWidget;

// A command chosen as the user would: its menu entry, or its toolbar button by the button's key.
void Trigger(QWidget& w, const char* name);

// The help commands of a report window (its Help button and Help menu) open the help, and About opens
// the splash window in its About mode, left again when it closes.
void ExpectHelpCommandsOpenHelpAndAbout(ReportHarness& h, QWidget& w);

inline DateTime At(int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return DateTime::FromParts(2026, month, day, hour, minute, second);
}
