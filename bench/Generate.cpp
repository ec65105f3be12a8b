// horolan_generate OUTPUT [CLIENTS [PROJECTS [SESSIONS [SEED]]]]
// horolan_generate OUTPUT --dense FROM TO PER-DAY [CLIENTS [PROJECTS [SEED]]]
//
// Writes a realistic Horolan database for trying the program on, or for measuring it: companies,
// their projects and years of work sessions. Any file at OUTPUT is replaced.

#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Fixtures.h"
#include "db/StoreError.h"

namespace {

// Prints both command shapes and the defaults to stderr; each caller then exits with code 2.
void Usage() {
    std::fprintf(stderr,
                 "usage: horolan_generate OUTPUT [CLIENTS [PROJECTS [SESSIONS [SEED]]]]\n"
                 "       horolan_generate OUTPUT --dense FROM TO PER-DAY [CLIENTS [PROJECTS [SEED]]]\n"
                 "  defaults: 50 clients, 200 projects, 100000 sessions, seed 1; OUTPUT is replaced\n"
                 "  --dense: PER-DAY sessions on every working day from FROM to TO (YYYY-MM-DD);\n"
                 "  2020-07-01 2025-06-30 77 gives about 100,000 sessions over five years\n");
}

// Accepts only a whole base-10 number with no trailing characters and not below low; on failure
// value is left untouched, so callers can preload defaults into it.
bool ReadNumber(const char* text, long long low, long long& value) {
    char* end = nullptr;
    const long long number = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || number < low) {
        return false;
    }
    value = number;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Eight arguments after the program name is the most the dense form takes.
    if (argc < 2 || argc > 9 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        Usage();
        return 2;
    }
    FixtureSizes sizes;
    // The dense form needs OUTPUT, --dense, FROM, TO and PER-DAY, six argv entries with the
    // program name.
    if (argc >= 6 && std::string(argv[2]) == "--dense") {
        // Dates are read as midnight ISO timestamps; an unreadable date gives an empty optional
        // and ends in usage.
        const auto from = DateTime::FromIso(QString::fromLatin1(argv[3]) + QStringLiteral(" 00:00:00"));
        const auto to = DateTime::FromIso(QString::fromLatin1(argv[4]) + QStringLiteral(" 00:00:00"));
        long long perDay = 0, clients = sizes.Clients, projects = sizes.Projects, seed = 1;
        // PER-DAY must be 1 to 5000, clients and projects at least 1, seed at least 0, and TO not
        // before FROM.
        if (!from || !to || *to < *from || !ReadNumber(argv[5], 1, perDay) || perDay > 5000 || argc > 9 ||
            (argc > 6 && !ReadNumber(argv[6], 1, clients)) ||
            (argc > 7 && !ReadNumber(argv[7], 1, projects)) || (argc > 8 && !ReadNumber(argv[8], 0, seed))) {
            Usage();
            return 2;
        }
        sizes.PerDay = static_cast<int>(perDay);
        sizes.DenseFrom = *from;
        sizes.DenseTo = *to;
        sizes.Clients = static_cast<int>(clients);
        sizes.Projects = static_cast<int>(projects);
        sizes.Seed = static_cast<quint64>(seed);
        // With argc at 2 every positional test below is false, so the dense values are kept.
        argc = 2;  // the sizes are read
    }
    // Preloaded with the defaults, which ReadNumber leaves alone when an argument is absent.
    long long clients = sizes.Clients, projects = sizes.Projects, sessions = sizes.Sessions;
    long long seed = static_cast<long long>(sizes.Seed);
    // The million caps keep both counts within int before the casts below.
    if ((argc > 2 && !ReadNumber(argv[2], 1, clients)) || (argc > 3 && !ReadNumber(argv[3], 1, projects)) ||
        (argc > 4 && !ReadNumber(argv[4], 0, sessions)) || (argc > 5 && !ReadNumber(argv[5], 0, seed)) ||
        clients > 1000000 || projects > 1000000) {
        Usage();
        return 2;
    }
    sizes.Clients = static_cast<int>(clients);
    sizes.Projects = static_cast<int>(projects);
    sizes.Sessions = sessions;
    sizes.Seed = static_cast<quint64>(seed);

    const QString path = QString::fromLocal8Bit(argv[1]);
    // The time covers the whole generation, making the file included.
    const auto start = std::chrono::steady_clock::now();
    try {
        const FixtureSummary summary = GenerateDatabase(path, sizes);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s: %lld clients (with \"No Client\"), %lld projects, %lld sessions", argv[1],
                    static_cast<long long>(summary.Clients), static_cast<long long>(summary.Projects),
                    static_cast<long long>(summary.Sessions));
        if (summary.Sessions > 0) {
            std::printf(" from %s to %s", qPrintable(summary.FirstDateOn.ToIso()),
                        qPrintable(summary.LastDateOn.ToIso()));
        }
        std::printf("; %.2f s\n", seconds);
    } catch (const StoreError& error) {
        // A store failure prints its message and number and exits with 1; usage errors give 2 and
        // success 0.
        std::fprintf(stderr, "horolan_generate: %s (error %d)\n", qPrintable(error.Message()),
                     error.Number());
        return 1;
    }
    return 0;
}
