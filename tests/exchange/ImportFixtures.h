#pragma once

#include <QByteArray>
#include <vector>

#include "exchange/ImportRecord.h"

// Small files of each logger, written from the shape each documents, with their awkward cases, and
// the records each must give.
struct ExpectedRecord {
    int line;
    const char* client;
    const char* project;
    const char* description;
    const char* on;   // "YYYY-MM-DD HH:MM:SS", or nullptr for none
    const char* off;  // nullptr for none
    bool running;
};

struct ImportFixture {
    const char* name;
    QByteArray bytes;
    ImportFormat format;
    ImportOptions options;
    std::vector<ExpectedRecord> records;
};

// Every fixture, read with options that name their zones (Europe/Berlin unless the case is about
// another), so that the machine's own zone changes nothing.
std::vector<ImportFixture> ImportFixtures();

// Options with the file's and the log's zone named.
ImportOptions ZonedOptions(const char* fileZone = "Europe/Berlin", const char* logZone = "Europe/Berlin");
