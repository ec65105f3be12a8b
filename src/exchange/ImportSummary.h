#pragma once

#include <QString>
#include <QStringList>

#include "exchange/ImportPlan.h"
#include "exchange/ImportRecord.h"

// An import plan in words, the same in the import window and on the command line: what will be new,
// what the database holds already, and what is refused.
QStringList ImportSummaryLines(const ImportPlan& plan);

// One refused entry: "Line 12: It has no end."
QString RefusalLine(const ImportPlan::Session& session);

// What an import added, once written.
QString ImportDoneText(const ImportDone& done);
