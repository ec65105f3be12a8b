/*
 * Shows a refusal as an exclamation message with OK.
 */
#include "report/ReportRefusal.h"

#include "core/Dialogs.h"

void ShowRefusal(Dialogs& dialogs, const ReportRefusal& refusal) {
    dialogs.MsgBox(refusal.Text, refusal.Title, MsgIcon::Exclamation, MsgButtons::OK);
}
