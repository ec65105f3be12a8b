/*
 * Builds made-up names, titles and memos by picking at random from fixed word lists and joining
 * the picks into set shapes. Every pick goes through Between, which draws from the engine the
 * object was given, so the texts a seed yields depend on the exact order and number of calls.
 * CompanyNames, ProjectTitle and SessionMemo are the entry points. Each one builds on the private
 * CompanyName or Sentence, then keeps to the length limits below by redrawing, trimming or
 * padding.
 */
#include "FixtureText.h"

#include <QSet>
#include <array>

namespace {

// Limits in QString characters: names and titles at most kMaxName, memos from kMinMemo to
// kMaxMemo.
constexpr int kMaxName = 50;
constexpr int kMinMemo = 20;
constexpr int kMaxMemo = 400;

constexpr std::array kSurnames = {
    "Hartley",   "Okafor",    "Lindqvist", "Moreau",    "Castellano", "Brennan",   "Nakamura",  "Whitfield",
    "Novak",     "Fischer",   "Da Silva",  "Kowalski",  "Ashworth",   "Delacroix", "Müller",    "Henderson",
    "O'Connell", "Petrov",    "Sandoval",  "Thornton",  "Van Dijk",   "Yamamoto",  "Abernathy", "Greaves",
    "Løvstad",   "Marchetti", "Quinlan",   "Rasmussen", "Sørensen",   "Tremblay",  "Underwood", "Whitaker",
    "Achebe",    "Bianchi",   "Carver",    "Dubois",    "Eriksen",    "Ferreira",  "Gallagher", "Holloway"};

constexpr std::array kPlaces = {"Northfield", "Riverside", "Harbour",     "Westgate",  "Eastbrook",
                                "Highland",   "Lakeshore", "Kingsbury",   "Ashford",   "Millbrook",
                                "Southport",  "Redcliff",  "Stonebridge", "Greenvale", "Brightwater",
                                "Oakridge",   "Silverton", "Fairhaven"};

constexpr std::array kCoinedStarts = {"Blue",  "North", "Bright", "Clear", "Iron", "Silver", "Red",   "True",
                                      "Swift", "Open",  "Summit", "Cedar", "Nova", "Arc",    "Prime", "Key"};
constexpr std::array kCoinedEnds = {"water", "star", "path",  "field", "stone", "line", "bridge", "point",
                                    "wave",  "gate", "light", "works", "leaf",  "peak", "forge",  "sight"};

constexpr std::array kTrades = {"Logistics",      "Analytics",     "Dental Care",
                                "Architects",     "Engineering",   "Consulting",
                                "Software",       "Foods",         "Print & Design",
                                "Legal Services", "Insurance",     "Media",
                                "Construction",   "Pharmacy",      "Motors",
                                "Hotels",         "Accountants",   "Interiors",
                                "Security",       "Garden Centre", "Veterinary Clinic",
                                "Freight",        "Energy",        "Telecom",
                                "Bakery"};

// Four of the sixteen entries are empty, so about one company name in four gets no suffix;
// CompanyName tests for that so no trailing space is added.
constexpr std::array kSuffixes = {"Ltd",      "Inc.", "GmbH",    "LLC", "plc", "S.A.", "& Co.", "Group",
                                  "Partners", "B.V.", "Pty Ltd", "AB",  "",    "",     "",      ""};

constexpr std::array kDeliverables = {
    "Website redesign",    "Payroll integration", "Annual accounts",    "Mobile app",
    "Data warehouse",      "Intranet migration",  "Brand refresh",      "Stock control system",
    "Customer portal",     "Tax return",          "Office move",        "Network upgrade",
    "Booking system",      "Training programme",  "Quarterly audit",    "Marketing campaign",
    "Invoice automation",  "Security review",     "CRM rollout",        "Catalogue print run",
    "Support contract",    "Product launch",      "Backup strategy",    "Price list update",
    "Warehouse layout",    "Newsletter",          "E-commerce shop",    "Reporting dashboard",
    "Supplier onboarding", "GDPR compliance",     "Server maintenance", "Photo shoot"};

constexpr std::array kQualifiers = {"phase 1",   "phase 2", "phase 3", "2019",   "2020",   "2021",
                                    "2022",      "2023",    "2024",    "v2",     "v3",     "pilot",
                                    "follow-up", "support", "rework",  "spring", "autumn", "extension"};

constexpr std::array kActivities = {"Worked on",
                                    "Reviewed",
                                    "Fixed a problem in",
                                    "Drafted",
                                    "Tested",
                                    "Refactored",
                                    "Prepared",
                                    "Updated",
                                    "Researched",
                                    "Documented",
                                    "Investigated",
                                    "Set up",
                                    "Migrated",
                                    "Estimated",
                                    "Wrote up",
                                    "Checked",
                                    "Answered emails about",
                                    "Cleaned up",
                                    "Went through",
                                    "Finished",
                                    "Started on",
                                    "Presented"};

constexpr std::array kMeetings = {"Call with",     "Meeting with",    "Workshop with",
                                  "Catch-up with", "Video call with", "Lunch meeting with"};

constexpr std::array kObjects = {
    "the invoice export",     "the login page",     "the quarterly figures", "the database schema",
    "the print layout",       "the user feedback",  "the backup script",     "the monthly report",
    "the order status API",   "the test plan",      "the proposal",          "the budget spreadsheet",
    "the delivery schedule",  "the contract terms", "the style guide",       "the search results page",
    "the import of old data", "the staff rota",     "the VAT calculation",   "the onboarding checklist",
    "the price list",         "the slide deck",     "the network diagram",   "the open tickets",
    "the stock levels",       "the release notes",  "the customer survey",   "the site photographs",
    "the floor plans",        "the expense claims", "the access rights",     "the mailing list"};

constexpr std::array kPeople = {
    "Anna",  "Mark",  "the client", "Sarah from accounts", "the project lead", "Tom",    "Priya", "José",
    "Zoë",   "Kenji", "Mr Hartley", "the support team",    "the designers",    "Fatima", "Lars",  "the board",
    "Chloé", "Dmitri"};

constexpr std::array kTopics = {
    "the timetable",           "next steps",       "the budget",       "the open issues", "the new layout",
    "priorities for the week", "the go-live date", "the test results", "the invoice",     "scope changes"};

// The three empty entries leave about three activity sentences in sixteen with nothing between the
// object and the full stop.
constexpr std::array kTails = {"",
                               "",
                               "",
                               " for the next release",
                               " after the client's comments",
                               " (second pass)",
                               "; a few open questions remain",
                               ", ready for review",
                               " before Friday's demo",
                               ", took longer than planned",
                               " and sent a summary",
                               " – waiting for feedback",
                               " and noted the changes in the log",
                               ", found two more issues",
                               " together with the intern",
                               "; see the notes in the shared folder"};

// Several list entries hold accented letters, so each entry is read as UTF-8.
QString FromUtf8(const char* text) {
    return QString::fromUtf8(text);
}

}  // namespace

// Both ends are inclusive: Between(0, 5) yields one of six values. Each call consumes engine
// output, so adding or removing a call shifts every later text for the same seed.
int FixtureText::Between(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random_);
}

// Uniform choice of one entry; the list must not be empty, or Between would be asked for the range
// 0 to -1.
template <typename List>
QString FixtureText::Pick(const List& list) {
    return FromUtf8(list[static_cast<std::size_t>(Between(0, static_cast<int>(list.size()) - 1))]);
}

// Chooses one of six shapes with equal odds (cases 0 to 4, and the default for 5), then maybe
// appends a suffix; the result can exceed kMaxName, which CompanyNames checks.
QString FixtureText::CompanyName() {
    QString name;
    switch (Between(0, 5)) {
        case 0:
            name = Pick(kSurnames) + u' ' + Pick(kTrades);
            break;
        case 1: {
            // The second surname is redrawn until it differs, so a partnership name never repeats
            // one surname.
            const QString first = Pick(kSurnames);
            QString second = Pick(kSurnames);
            while (second == first) {
                second = Pick(kSurnames);
            }
            name = first + QStringLiteral(" & ") + second;
            break;
        }
        case 2:
            name = Pick(kCoinedStarts) + Pick(kCoinedEnds) + u' ' + Pick(kTrades);
            break;
        case 3:
            name = Pick(kPlaces) + u' ' + Pick(kTrades);
            break;
        case 4:
            name = Pick(kSurnames) + QStringLiteral(" & Sons");
            break;
        default:
            name = Pick(kCoinedStarts) + Pick(kCoinedEnds);
            break;
    }
    const QString suffix = Pick(kSuffixes);
    if (!suffix.isEmpty()) {
        name += u' ' + suffix;
    }
    return name;
}

// Keeps drawing until exactly count names are kept; a count of zero or less gives an empty vector.
// Candidates that are too long or equal to "No Client" in any case are dropped whole, not trimmed,
// and the loop draws again.
std::vector<QString> FixtureText::CompanyNames(int count) {
    std::vector<QString> names;
    QSet<QString> taken;  // lower case: the store compares names without regard to case
    while (static_cast<int>(names.size()) < count) {
        QString name = CompanyName();
        // Once the word lists run dry, a branch number keeps names apart, as firms do.
        for (int branch = 2; taken.contains(name.toLower()); ++branch) {
            // Each clash draws a fresh name with the next number: if the first draw is taken, the
            // retry is a new name plus " (2)", then another plus " (3)", until its lower-cased
            // form is free.
            name = CompanyName() + QStringLiteral(" (%1)").arg(branch);
        }
        // The length test comes after numbering, since a tag such as " (12)" can push a name past
        // kMaxName.
        if (name.size() > kMaxName || name.compare(QStringLiteral("No Client"), Qt::CaseInsensitive) == 0) {
            continue;
        }
        taken.insert(name.toLower());
        names.push_back(name);
    }
    return names;
}

// Two titles in three get a qualifier; independently, one in two is prefixed with the client's
// first word when the result still fits.
QString FixtureText::ProjectTitle(const QString& client) {
    QString title = Pick(kDeliverables);
    if (Between(0, 2) != 0) {
        title += u' ' + Pick(kQualifiers);
    }
    if (Between(0, 1) == 0) {
        // section with both indices 0 returns the text before the first space, or the whole name
        // when it has none.
        const QString firstWord = client.section(u' ', 0, 0);
        if (firstWord.size() + 1 + title.size() <= kMaxName) {
            const bool acronym = title.size() > 1 && title[1].isUpper();  // "CRM rollout" keeps its capitals
            // Otherwise the first letter is lowered so the title reads on from the prefix: first
            // word "Ashford" with "Brand refresh" gives "Ashford brand refresh".
            title = firstWord + u' ' + (acronym ? title : title.left(1).toLower() + title.mid(1));
        }
    }
    return title.left(kMaxName);
}

// One sentence in four is a meeting, the rest an activity on an object with an optional tail; each
// ends in a full stop.
QString FixtureText::Sentence() {
    QString sentence;
    if (Between(0, 3) == 0) {
        sentence = Pick(kMeetings) + u' ' + Pick(kPeople) + QStringLiteral(" about ") + Pick(kTopics);
    } else {
        sentence = Pick(kActivities) + u' ' + Pick(kObjects) + Pick(kTails);
    }
    return sentence + u'.';
}

QString FixtureText::SessionMemo() {
    // Most descriptions are a line or two; a few are whole paragraphs.
    const int roll = Between(0, 99);
    // Target length: 70 rolls in 100 aim for 20 to 120 characters, 25 for 120 to 250, and 5 for
    // 250 to 400.
    const int wanted = roll < 70   ? Between(kMinMemo, 120)
                       : roll < 95 ? Between(120, 250)
                                   : Between(250, kMaxMemo);
    QString memo = Sentence();
    // A sentence that would carry the memo past kMaxMemo ends the loop instead of being added, so
    // a memo can stop below its target.
    while (memo.size() < wanted) {
        const QString next = Sentence();
        if (memo.size() + 1 + next.size() > kMaxMemo) {
            break;
        }
        memo += u' ' + next;
    }
    // A lone short sentence can fall below kMinMemo; the filler repeats until the memo reaches it.
    while (memo.size() < kMinMemo) {
        memo += QStringLiteral(" Notes to follow.");
    }
    return memo.left(kMaxMemo);
}
