/*
 * Builds the table of import fixtures, each a small export from one logger with the format it must
 * be detected as, the options to read it with and the records it must give. ZonedOptions fixes
 * both time zones and the date order, so the machine's own settings change nothing. ImportFixtures
 * builds its variants from those options, changing only the tag roles or the default date order.
 */
#include "ImportFixtures.h"

// Both zones are built from IANA ids. The file's zone is used to read its local times, and the
// log's zone is used to write them.
ImportOptions ZonedOptions(const char* fileZone, const char* logZone) {
    ImportOptions options;
    options.FileZone = QTimeZone(fileZone);
    options.LogZone = QTimeZone(logZone);
    // Month first is the default, but it matters only when nothing in the file settles the order.
    options.DayFirst = false;
    return options;
}

namespace {

// Toggl Track's detailed CSV: a byte-order mark, a comma and a line break inside quoted fields, a
// session past midnight, an entry without a client or description.
const char kToggl[] =
    "\xEF\xBB\xBFUser,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End time,"
    "Duration,Tags,Amount ()\r\n"
    "Ann Lee,ann@example.com,Acme,Website,,\"Layout, first "
    "draft\",No,2024-01-08,09:00:00,2024-01-08,10:30:00,"
    "01:30:00,,\r\n"
    "Ann Lee,ann@example.com,Acme,Website,,\"Call with Bob\r\nabout the "
    "\"\"menu\"\"\",No,2024-01-08,23:30:00,"
    "2024-01-09,00:45:00,01:15:00,,\r\n"
    "Ann Lee,ann@example.com,,Admin,,,No,2024-01-09,08:00:00,2024-01-09,08:15:00,00:15:00,,\r\n";

// A later Toggl export: other columns, in another order, "Stop" for "End".
const char kTogglReordered[] =
    "Description,Duration,Member,Email,Project,Client,Task,Tags,Billable,Start date,Start time,Stop date,"
    "Stop time\n"
    "Layout,01:30:00,Ann Lee,ann@example.com,Website,Acme,,,No,2024-01-08,09:00:00,2024-01-08,10:30:00\n";

// Clockify's detailed CSV: quoted headings, 12-hour times, day-first dates settled by 13/01 further down.
const char kClockifyDayFirst[] =
    "\"Project\",\"Client\",\"Description\",\"Task\",\"User\",\"Group\",\"Email\",\"Tags\",\"Billable\","
    "\"Start Date\",\"Start Time\",\"End Date\",\"End Time\",\"Duration (h)\",\"Duration (decimal)\","
    "\"Billable Rate (USD)\",\"Billable Amount (USD)\"\n"
    "\"Website\",\"Acme\",\"Layout\",\"\",\"Ann Lee\",\"\",\"ann@example.com\",\"\",\"Yes\",\"08/01/2024\","
    "\"09:00:00 AM\",\"08/01/2024\",\"10:30:00 AM\",\"01:30:00\",\"1.50\",\"0.00\",\"0.00\"\n"
    "\"Website\",\"Acme\",\"\",\"Late fix\",\"Ann Lee\",\"\",\"ann@example.com\",\"\",\"Yes\",\"12/01/2024\","
    "\"11:30:00 PM\",\"13/01/2024\",\"12:15:00 AM\",\"00:45:00\",\"0.75\",\"0.00\",\"0.00\"\n";

// The same entries with the month first, settled by 01/13.
const char kClockifyMonthFirst[] =
    "\"Project\",\"Client\",\"Description\",\"Start Date\",\"Start Time\",\"End Date\",\"End Time\","
    "\"Duration (h)\"\n"
    "\"Website\",\"Acme\",\"Layout\",\"01/08/2024\",\"9:00 AM\",\"01/08/2024\",\"10:30 AM\",\"01:30:00\"\n"
    "\"Website\",\"Acme\",\"Late fix\",\"01/12/2024\",\"11:30 PM\",\"01/13/2024\",\"12:15 "
    "AM\",\"00:45:00\"\n";

// Kimai in English, commas; an end before the start is the next day; the activity stands in for an
// empty description.
const char kKimaiEnglish[] =
    "Date,From,To,Duration,Rate,User,Customer,Project,Activity,Description,Exported,Tags\n"
    "2024-01-08,09:00,12:00,3:00,0.00,ann,Acme,Website,Design,Header images,0,\n"
    "2024-01-08,22:00,01:30,3:30,0.00,ann,Acme,Website,Support,,0,\n";

// Kimai in German, semicolons, dates with dots, a semicolon inside a quoted field.
const char kKimaiGerman[] =
    "Datum;Von;Bis;Dauer;Stundensatz;Benutzer;Kunde;Projekt;T\xC3\xA4tigkeit;Beschreibung;Exportiert;"
    "Schlagworte\n"
    "08.01.2024;09:00;12:00;3:00;0,00;anna;M\xC3\xBCller GmbH;Webseite;Gestaltung;Kopfbilder;0;\n"
    "08.01.2024;22:00;01:30;3:30;0,00;anna;M\xC3\xBCller GmbH;Webseite;Wartung;\"Server; Neustart\";0;\n";

// Hamster's TSV export: the activity is the project, the category the client.
const char kHamster[] =
    "activity\tstart time\tend time\tduration minutes\tcategory\tdescription\ttags\n"
    "coding\t2024-01-08 09:00:00\t2024-01-08 10:00:00\t60\tWork\tparser\tcpp, import\n"
    "reading\t2024-01-08 23:00:00\t2024-01-09 00:30:00\t90\t\t\t\n";

// Timewarrior's export in UTC: winter and summer time in Berlin, a session the zone moves past
// midnight, and a running interval.
const char kTimewarrior[] =
    "[\n"
    "{\"id\":3,\"start\":\"20240108T080000Z\",\"end\":\"20240108T093000Z\",\"tags\":[\"Website\",\"Acme\"],"
    "\"annotation\":\"Layout\"},\n"
    "{\"id\":2,\"start\":\"20240630T220000Z\",\"end\":\"20240630T233000Z\",\"tags\":[\"Website\",\"review\"]}"
    ",\n"
    "{\"id\":1,\"start\":\"20240701T070000Z\",\"tags\":[\"Admin\"]}\n"
    "]\n";

// Watson's frames: [start, stop, project, id, tags, updated] in Unix time.
const char kWatsonFrames[] =
    "[\n"
    " [\n  1704700800,\n  1704706200,\n  \"website\",\n  \"a1b2c3\",\n  [\"acme\", \"layout\"],\n  "
    "1704706200\n ],\n"
    " [1704733200, 1704738600, \"admin\", \"d4e5f6\", [], 1704738600]\n"
    "]\n";

// Watson's state: the frame running now.
const char kWatsonState[] = "{\"project\": \"website\", \"start\": 1704744000, \"tags\": [\"acme\"]}\n";

}  // namespace

std::vector<ImportFixture> ImportFixtures() {
    ImportOptions tagsChosen = ZonedOptions();
    // Tag 0 is the project and tag 1 the client. The description is the annotation, or else the
    // leftover tags, so "Website, review" gives client "review" and an empty description.
    // Timewarrior's times are UTC, so 22:00Z on 30 June is 00:00 on 1 July in Berlin summer time
    // and 18:00 on 30 June in New York.
    tagsChosen.Tags = ImportOptions::TagRoles{0, 1};
    ImportOptions watsonClient = ZonedOptions();
    // With no project tag, the frame keeps its own project, the first tag becomes the client and
    // "layout" becomes the description. Watson's 1704700800 is 08:00 UTC on 8 January, which is
    // 09:00 in Berlin.
    watsonClient.Tags = ImportOptions::TagRoles{std::nullopt, 0};
    ImportOptions dayFirstByDefault = ZonedOptions();
    // With day-first preferred, Clockify's "01/13/2024" still settles month first. In the
    // day-first file, "13/01/2024" settles day first under the month-first default.
    dayFirstByDefault.DayFirst = true;

    // In the Kimai files, an end earlier than the start, such as 22:00 to 01:30, falls on the next
    // day.
    return {
        {"Toggl",
         kToggl,
         ImportFormat::Toggl,
         ZonedOptions(),
         {{2, "Acme", "Website", "Layout, first draft", "2024-01-08 09:00:00", "2024-01-08 10:30:00", false},
          {3, "Acme", "Website", "Call with Bob\r\nabout the \"menu\"", "2024-01-08 23:30:00",
           "2024-01-09 00:45:00", false},
          {5, "", "Admin", "", "2024-01-09 08:00:00", "2024-01-09 08:15:00", false}}},
        {"Toggl written in New York, logged in Berlin",
         kToggl,
         ImportFormat::Toggl,
         ZonedOptions("America/New_York", "Europe/Berlin"),
         {{2, "Acme", "Website", "Layout, first draft", "2024-01-08 15:00:00", "2024-01-08 16:30:00", false},
          {3, "Acme", "Website", "Call with Bob\r\nabout the \"menu\"", "2024-01-09 05:30:00",
           "2024-01-09 06:45:00", false},
          {5, "", "Admin", "", "2024-01-09 14:00:00", "2024-01-09 14:15:00", false}}},
        {"Toggl, columns reordered",
         kTogglReordered,
         ImportFormat::Toggl,
         ZonedOptions(),
         {{2, "Acme", "Website", "Layout", "2024-01-08 09:00:00", "2024-01-08 10:30:00", false}}},
        {"Clockify, day first",
         kClockifyDayFirst,
         ImportFormat::Clockify,
         ZonedOptions(),
         {{2, "Acme", "Website", "Layout", "2024-01-08 09:00:00", "2024-01-08 10:30:00", false},
          {3, "Acme", "Website", "Late fix", "2024-01-12 23:30:00", "2024-01-13 00:15:00", false}}},
        {"Clockify, month first",
         kClockifyMonthFirst,
         ImportFormat::Clockify,
         dayFirstByDefault,
         {{2, "Acme", "Website", "Layout", "2024-01-08 09:00:00", "2024-01-08 10:30:00", false},
          {3, "Acme", "Website", "Late fix", "2024-01-12 23:30:00", "2024-01-13 00:15:00", false}}},
        {"Kimai in English",
         kKimaiEnglish,
         ImportFormat::Kimai,
         ZonedOptions(),
         {{2, "Acme", "Website", "Header images", "2024-01-08 09:00:00", "2024-01-08 12:00:00", false},
          {3, "Acme", "Website", "Support", "2024-01-08 22:00:00", "2024-01-09 01:30:00", false}}},
        {"Kimai in German",
         kKimaiGerman,
         ImportFormat::Kimai,
         ZonedOptions(),
         {{2, "M\xC3\xBCller GmbH", "Webseite", "Kopfbilder", "2024-01-08 09:00:00", "2024-01-08 12:00:00",
           false},
          {3, "M\xC3\xBCller GmbH", "Webseite", "Server; Neustart", "2024-01-08 22:00:00",
           "2024-01-09 01:30:00", false}}},
        {"Hamster",
         kHamster,
         ImportFormat::Hamster,
         ZonedOptions(),
         {{2, "Work", "coding", "parser", "2024-01-08 09:00:00", "2024-01-08 10:00:00", false},
          {3, "", "reading", "", "2024-01-08 23:00:00", "2024-01-09 00:30:00", false}}},
        {"Timewarrior, first tag the project",
         kTimewarrior,
         ImportFormat::Timewarrior,
         ZonedOptions(),
         {{2, "", "Website", "Layout", "2024-01-08 09:00:00", "2024-01-08 10:30:00", false},
          {3, "", "Website", "review", "2024-07-01 00:00:00", "2024-07-01 01:30:00", false},
          {4, "", "Admin", "", "2024-07-01 09:00:00", nullptr, true}}},
        {"Timewarrior, second tag the client",
         kTimewarrior,
         ImportFormat::Timewarrior,
         tagsChosen,
         {{2, "Acme", "Website", "Layout", "2024-01-08 09:00:00", "2024-01-08 10:30:00", false},
          {3, "review", "Website", "", "2024-07-01 00:00:00", "2024-07-01 01:30:00", false},
          {4, "", "Admin", "", "2024-07-01 09:00:00", nullptr, true}}},
        {"Timewarrior, logged in New York",
         kTimewarrior,
         ImportFormat::Timewarrior,
         ZonedOptions("Europe/Berlin", "America/New_York"),
         {{2, "", "Website", "Layout", "2024-01-08 03:00:00", "2024-01-08 04:30:00", false},
          {3, "", "Website", "review", "2024-06-30 18:00:00", "2024-06-30 19:30:00", false},
          {4, "", "Admin", "", "2024-07-01 03:00:00", nullptr, true}}},
        {"Watson frames",
         kWatsonFrames,
         ImportFormat::WatsonFrames,
         ZonedOptions(),
         {{2, "", "website", "acme, layout", "2024-01-08 09:00:00", "2024-01-08 10:30:00", false},
          {10, "", "admin", "", "2024-01-08 18:00:00", "2024-01-08 19:30:00", false}}},
        {"Watson frames, first tag the client",
         kWatsonFrames,
         ImportFormat::WatsonFrames,
         watsonClient,
         {{2, "acme", "website", "layout", "2024-01-08 09:00:00", "2024-01-08 10:30:00", false},
          {10, "", "admin", "", "2024-01-08 18:00:00", "2024-01-08 19:30:00", false}}},
        {"Watson state",
         kWatsonState,
         ImportFormat::WatsonState,
         ZonedOptions(),
         {{1, "", "website", "acme", "2024-01-08 21:00:00", nullptr, true}}},
    };
}
