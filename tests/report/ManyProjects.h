#pragma once

#include <QStringList>
#include <vector>

#include "ReportFixture.h"

// Thirty-one projects whose sessions were logged interleaved and out of date order, before, in
// and after March 2026; the report chooses most of them in an order that is not their numbers',
// among them one whose sessions all lie outside the period. Each session's description names it.
struct ManyProjects {
    struct Chosen {
        qint64 ProjectNo = 0;
        QString Title;
        QStringList Memos;  // its sessions in the period, in log-on order
    };
    std::vector<Chosen> Report;  // in the order chosen

    // Builds the file, opens it in the harness and chooses the projects.
    explicit ManyProjects(ReportHarness& h);
};
