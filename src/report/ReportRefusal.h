#pragma once

#include <QString>

class Dialogs;

// Why a report was not made, in the words the user is given: the text under the title, with an
// exclamation mark and an OK button.
struct ReportRefusal {
    QString Text;
    QString Title;
};

// Tells the user why the report was not made.
void ShowRefusal(Dialogs& dialogs, const ReportRefusal& refusal);
