#pragma once

#include <QString>
#include <vector>

#include "core/DateTime.h"

// What the user has chosen for reports: the projects and the period a report covers, and how its
// pages are laid out and shown. The main window keeps one for the whole run: it reads the layout
// from the settings at start-up and writes it back at the exit; the period stays as last chosen
// until then. The report window chooses the projects afresh each time it opens.
struct ReportChoices {
    // The mark that no period has been chosen yet in this run: 1 January 100.
    static inline const DateTime NoPeriodYet = DateTime::FromSerialDay(-657434);

    // The chosen projects' numbers, in the order chosen.
    std::vector<qint32> SelectedProjects;
    DateTime ReportStartDate = NoPeriodYet;
    DateTime ReportEndDate;

    QString ReportFontName = QStringLiteral("Arial");
    qint16 ReportFontSize = 10;
    // In twips.
    qint16 TopMargin = 1440;
    qint16 BottomMargin = 1440;
    qint16 LeftMargin = 1440;
    qint16 RightMargin = 1440;
    qint16 TimeColumn = 6500;
    // The most lines of a session's description in an entry.
    qint16 DescriptionLines = 5;
    // How page setup shows the lengths: 0 centimetres, 1 inches.
    qint16 MarginUnits = 0;
    // The preview's zoom, 1 showing a sheet at its size on paper.
    float SavedZoom = 0.5f;
};
