/*
 * Runs the program's command-line mode: it parses the options, rejects combined or misplaced ones,
 * and hands the work to one of two runners. LoggingRun builds a CommandRequest for the logging
 * commands and the export; when it gets the instance lock it does the work on the database through
 * DatabaseCommands, otherwise it sends the request over CommandChannel to the running program.
 * ImportRun reads another logger's file, plans the import against the database and, unless it is a
 * dry run, writes it while holding the instance lock. Every path writes to the setting's output
 * and error streams and returns an ExitCode value as the process's exit code.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTimeZone>

#include "app/CommandChannel.h"
#include "app/CommandTexts.h"
#include "app/DatabaseCommands.h"
#include "app/SingleInstance.h"
#include "core/Clock.h"
#include "core/SettingsStore.h"
#include "db/Database.h"
#include "db/DatabaseFiles.h"
#include "db/StoreError.h"
#include "db/Workspace.h"
#include "exchange/DatabaseImport.h"
#include "exchange/ImportPlan.h"
#include "exchange/ImportReader.h"
#include "exchange/ImportSummary.h"
#include "kit/AppState.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("CommandLine", text);
}

// A word that --format accepts, with the import format it selects.
struct FormatWord {
    const char* word;
    ImportFormat format;
};
// Matched against the lowercased --format value; FormatWords lists the words in this order for the
// help text and for the error message.
const FormatWord kFormatWords[] = {
    {"timewarrior", ImportFormat::Timewarrior},
    {"toggl", ImportFormat::Toggl},
    {"clockify", ImportFormat::Clockify},
    {"kimai", ImportFormat::Kimai},
    {"hamster", ImportFormat::Hamster},
    {"watson", ImportFormat::WatsonFrames},
    {"watson-state", ImportFormat::WatsonState},
    {"horolan", ImportFormat::HorolanDatabase},
    {"hamster-db", ImportFormat::HamsterDatabase},
};

QString FormatWords() {
    QStringList words;
    for (const FormatWord& w : kFormatWords) {
        words << QLatin1String(w.word);
    }
    return words.join(QStringLiteral(", "));
}

// Only %1 is filled in, with the format words, so a word added to kFormatWords appears in the help
// without further change.
QString HelpText() {
    return Tr("Usage: horolan --log-in [PROJECT] | --log-out | --toggle | --status\n"
              "       horolan --export FROM TO [--project NAME]... [--out FILE]\n"
              "       horolan --import FILE [--format NAME] [--time-zone ZONE] [--project-tag N]\n"
              "                             [--client-tag N] [--dry-run]\n"
              "       horolan --help | --version\n"
              "Each command but --help and --version also takes --database PATH.\n"
              "\n"
              "Without options, Horolan starts its window.\n"
              "\n"
              "While Horolan runs, the logging commands and --export are done by it, with the\n"
              "window's rules; otherwise on the database itself, and the window resumes a session\n"
              "started so at its next start.\n"
              "  --log-in [PROJECT] Logs the project in (default: the project logged last, which the\n"
              "                     window shows). Another project logging is logged out first; the\n"
              "                     same project goes on logging and nothing changes.\n"
              "  --log-out          Logs out the session logging; with none, says so.\n"
              "  --toggle           Logs out while logging, else logs the last project in.\n"
              "  --status           Prints four lines, for people and scripts:\n"
              "                       logging: yes (or no)\n"
              "                       project: the project logging, else the one --log-in takes\n"
              "                       since: its log-on, as 2026-12-14T09:05:00\n"
              "                       elapsed: its time so far in hours and minutes, as 1:05\n"
              "                     since and elapsed are empty while nothing logs.\n"
              "  --export FROM TO   Writes the report's export (as Save Report in the report window\n"
              "                     writes it) of the days FROM to TO, both included, such as\n"
              "                     2025-06-01 2025-06-30.\n"
              "  --project NAME     With --export: a project to export; repeat for more (default: all).\n"
              "  --out FILE         With --export: the file to write (default: standard output).\n"
              "\n"
              "  --import FILE      Brings in the sessions of another time logger's file (Timewarrior,\n"
              "                     Toggl Track, Clockify, Kimai, Hamster, Watson), known by its content.\n"
              "                     Prints what is new, what the database holds already and each entry\n"
              "                     refused, with its line and reason, then writes the new ones: all of\n"
              "                     them or, if one cannot be written, none.\n"
              "  --format NAME      Reads the file as this kind: %1.\n"
              "  --time-zone ZONE   The zone the file's times were written in where it does not say,\n"
              "                     such as Europe/Berlin (default: this computer's).\n"
              "  --project-tag N    Timewarrior and Watson: the tag (1 for the first) that names the\n"
              "                     project; 0 for none.\n"
              "  --client-tag N     Timewarrior and Watson: the tag that names the client; 0 for none.\n"
              "  --dry-run          Prints what the import would do and writes nothing.\n"
              "\n"
              "  --database PATH    The database to work on (default: the one Horolan last opened);\n"
              "                     not while Horolan runs.\n"
              "  --help             Prints this text.\n"
              "  --version          Prints Horolan's version.\n"
              "\n"
              "Exit codes: 0 done, also when the project named logs already or nothing logs to log\n"
              "out; 1 refused, and nothing was written: the database could not be opened or written,\n"
              "another session starts in this very second, the file could not be imported; 2 wrong\n"
              "options or values: an unknown option or project, a missing value, a date that is no\n"
              "date, a period that ends before it starts; 3 Horolan is running and holds the\n"
              "database (--import, --database: import with File > Import... in its window, or close\n"
              "it first), or it runs and cannot be reached.\n")
        .arg(FormatWords());
}

// A tag's number as given: 1 for the first tag, 0 for none.
std::optional<std::optional<int>> TagNumber(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0) {
        return std::nullopt;
    }
    // The outer optional is empty for bad text; the inner one is empty for 0 and otherwise holds
    // the zero-based index: "1" gives 0, "3" gives 2, and "-1" or "x" give nothing.
    return n == 0 ? std::optional<int>() : std::optional<int>(n - 1);
}

// Carries out --import from the parsed options; it keeps references to the parser and the setting,
// so it must not outlive them.
class ImportRun {
  public:
    ImportRun(const QCommandLineParser& parser, const CommandLineSetting& setting)
        : parser_(parser), setting_(setting), out_(setting.Out), err_(setting.Err) {}

    int Run();

  private:
    // For wrong options: the message plus a pointer to --help, with exit code BadUsage.
    int Usage(const QString& text) {
        err_ << "horolan: " << text << '\n' << Tr("Try horolan --help.") << '\n';
        return ExitCode::BadUsage;
    }
    // For input that was understood but could not be carried out: the message only, with exit code
    // Refused.
    int Refused(const QString& text) {
        err_ << "horolan: " << text << '\n';
        return ExitCode::Refused;
    }

    const QCommandLineParser& parser_;
    const CommandLineSetting& setting_;
    QTextStream& out_;
    QTextStream& err_;
};

int ImportRun::Run() {
    const QString file = parser_.value(QStringLiteral("import"));
    ImportOptions options;
    std::optional<ImportFormat> format;
    if (parser_.isSet(QStringLiteral("format"))) {
        // The word is lowercased before matching, and an unknown word stops the run before any
        // file is read.
        const QString word = parser_.value(QStringLiteral("format")).toLower();
        for (const FormatWord& w : kFormatWords) {
            if (word == QLatin1String(w.word)) {
                format = w.format;
            }
        }
        if (!format) {
            return Usage(Tr("--format takes one of: %1.").arg(FormatWords()));
        }
    }
    if (parser_.isSet(QStringLiteral("time-zone"))) {
        // An unknown zone name gives an invalid QTimeZone, which is refused as a usage error.
        options.FileZone = QTimeZone(parser_.value(QStringLiteral("time-zone")).toUtf8());
        if (!options.FileZone.isValid()) {
            return Usage(Tr("\"%1\" is no time zone this computer knows; name one such as Europe/Berlin.")
                             .arg(parser_.value(QStringLiteral("time-zone"))));
        }
    }
    // Tags chosen stand beside the kind's own default for the other: a Timewarrior interval's first
    // tag names its project, a Watson frame has its own project.
    std::optional<std::optional<int>> projectTag;
    std::optional<std::optional<int>> clientTag;
    // Each tag option is parsed only when given; if the outer optional is still empty after
    // parsing, the text was bad.
    for (const auto& [name, tag] :
         {std::pair{"project-tag", &projectTag}, std::pair{"client-tag", &clientTag}}) {
        if (parser_.isSet(QLatin1String(name))) {
            *tag = TagNumber(parser_.value(QLatin1String(name)));
            if (!*tag) {
                return Usage(
                    Tr("--%1 takes a number: 1 for the first tag, 0 for none.").arg(QLatin1String(name)));
            }
        }
    }

    // Here --database is used as typed, whereas DatabaseToUse makes it absolute.
    QString database = parser_.value(QStringLiteral("database"));
    if (database.isEmpty()) {
        database = setting_.OpenSettings()->Read(S::StartUp, S::CurrentDatabase, QString());
        if (database == AppState::NoCurrentDatabase) {
            database.clear();  // what the settings hold while Horolan has no database open
        }
    }
    if (database.isEmpty()) {
        return Usage(
            Tr("No database is named: give one with --database PATH, or open one in Horolan first."));
    }

    // The first read uses the given format, or none when --format was left out; its result reports
    // the format it read, on which the tag defaults below depend.
    ReadOutcome read = ReadImportPath(file, options, format);
    // The file is read a second time only when a tag option was given, with the tag roles and the
    // format found by the first read. For ImportFormat::Timewarrior with only --client-tag 2, the
    // roles become project tag 0 and client tag 1; for other formats a role not given stays empty.
    if (!read.Refused && (projectTag || clientTag)) {
        const bool timewarrior = read.Format == ImportFormat::Timewarrior;
        options.Tags = ImportOptions::TagRoles{
            projectTag ? *projectTag : (timewarrior ? std::optional<int>(0) : std::nullopt),
            clientTag ? *clientTag : std::nullopt};
        read = ReadImportPath(file, options, read.Format);
    }
    if (read.Refused) {
        return Refused(Tr("%1 cannot be imported. %2").arg(file, read.Refused->Reason));
    }

    // The running program holds its database alone; the lock is kept until the import is written.
    SingleInstance instance(setting_.LockPath);
    // Failing to get the lock means the program is running; unlike the logging commands, an import
    // is never sent to it over the socket.
    if (!instance.TryAcquire()) {
        err_ << "horolan: "
             << Tr("Horolan is running and holds the database. Import with File > Import... in its window, "
                   "or close Horolan first.")
             << '\n';
        return ExitCode::Running;
    }
    std::unique_ptr<Database> db;
    OpenNotes notes;
    try {
        // A dry run opens the file only to read it: not a byte of it changes.
        const bool dryRun = parser_.isSet(QStringLiteral("dry-run"));
        // A real import opens the database exclusively; a dry run goes through
        // Workspace::OpenDatabase instead.
        db = dryRun ? Workspace::OpenDatabase(database, true, &notes)
                    : OpenDatabaseExclusive(database, &notes);
    } catch (const StoreError& error) {
        return Refused(Tr("Can't open %1: %2").arg(database, error.Message()));
    }
    // Opening can set aside a change log that did not belong to this database, and the user is
    // told so before the plan is printed.
    if (!notes.LogSetAsideAs.isEmpty()) {
        out_ << Tr("A log of changes beside the database did not belong to it and was set aside as %1.")
                    .arg(notes.LogSetAsideAs)
             << '\n';
    }
    try {
        // Planning writes nothing; the summary and each refused session are printed alike for real
        // runs and dry runs.
        const ImportPlan plan = PlanImport(*db, read.Records);
        out_ << Tr("%1: %2 file, into %3").arg(file, FormatName(read.Format), database) << '\n';
        for (const QString& line : ImportSummaryLines(plan)) {
            out_ << line << '\n';
        }
        for (const ImportPlan::Session& session : plan.Sessions) {
            if (session.State == ImportPlan::Fate::Refused) {
                out_ << Tr("Refused: %1").arg(RefusalLine(session)) << '\n';
            }
        }
        // A dry run ends here with Done, after printing everything a real run prints except the
        // final result.
        if (parser_.isSet(QStringLiteral("dry-run"))) {
            out_ << Tr("Nothing was written (--dry-run).") << '\n';
            return ExitCode::Done;
        }
        // A StoreError from planning or from writing is caught below and reported with exit code
        // Refused.
        out_ << ImportDoneText(ApplyImport(*db, plan)) << '\n';
    } catch (const StoreError& error) {
        return Refused(
            Tr("The import could not be written: %1\nNothing was imported; the database is as it was.")
                .arg(error.Message()));
    }
    return ExitCode::Done;
}

// The database a command works on: the one named, else the one Horolan last opened; empty when none.
QString DatabaseToUse(const QCommandLineParser& parser, const CommandLineSetting& setting) {
    // A named path is made absolute against the current folder.
    if (parser.isSet(QStringLiteral("database"))) {
        return QFileInfo(parser.value(QStringLiteral("database"))).absoluteFilePath();
    }
    const QString remembered = setting.OpenSettings()->Read(S::StartUp, S::CurrentDatabase, QString());
    // The settings' placeholder for no open database counts as no database.
    return remembered == AppState::NoCurrentDatabase ? QString() : remembered;
}

// Accepts a date only when formatting it back gives the same text, so any spelling other than the
// canonical form, such as 2025-06-30, is refused.
std::optional<QDate> IsoDate(const QString& text) {
    const QDate day = QDate::fromString(text, Qt::ISODate);
    if (!day.isValid() || day.toString(Qt::ISODate) != text) {
        return std::nullopt;
    }
    return day;
}

// The logging commands and the export: sent to the running program, or done on the database.
class LoggingRun {
  public:
    LoggingRun(const QCommandLineParser& parser, const CommandLineSetting& setting)
        : parser_(parser), setting_(setting) {}

    int Run(CommandRequest::Kind kind);

  private:
    int Usage(const QString& text) {
        setting_.Err << "horolan: " << text << '\n' << Tr("Try horolan --help.") << '\n';
        return ExitCode::BadUsage;
    }
    // The reply's texts go to the streams unchanged, and its code becomes the exit code.
    int Print(const CommandReply& reply) {
        setting_.Out << reply.Out;
        setting_.Err << reply.Err;
        return reply.Code;
    }

    const QCommandLineParser& parser_;
    const CommandLineSetting& setting_;
};

int LoggingRun::Run(CommandRequest::Kind kind) {
    CommandRequest request;
    request.Command = kind;
    const QStringList values = parser_.positionalArguments();
    // For LogIn, no argument leaves the project empty, which the commands take as the last
    // project; values.value(0) gives an empty string rather than indexing past the list.
    if (kind == CommandRequest::Kind::LogIn) {
        if (values.size() > 1) {
            return Usage(Tr("--log-in takes one project; name one with spaces in quotes."));
        }
        request.Project = values.value(0);
    } else if (kind == CommandRequest::Kind::Export) {
        if (values.size() != 2) {
            return Usage(Tr("--export takes two dates, FROM and TO, such as 2025-06-01 2025-06-30."));
        }
        for (const auto& [text, day] :
             {std::pair{values[0], &request.From}, std::pair{values[1], &request.To}}) {
            const std::optional<QDate> date = IsoDate(text);
            if (!date) {
                return Usage(Tr("\"%1\" is no date; write dates as 2025-06-30.").arg(text));
            }
            *day = *date;
        }
        // A period that ends before it starts is answered with PeriodProblem's reply here, before
        // any lock or connection; the dereference relies on PeriodProblem reporting such a period.
        if (request.To < request.From) {
            return Print(*CommandTexts::PeriodProblem(request.From, request.To));
        }
        // Every --project given is collected; none means all projects.
        request.Projects = parser_.values(QStringLiteral("project"));
        if (parser_.isSet(QStringLiteral("out"))) {
            // The running program writes it where this command was given.
            request.OutFile = QFileInfo(parser_.value(QStringLiteral("out"))).absoluteFilePath();
        }
    } else if (!values.isEmpty()) {
        return Usage(Tr("Unexpected argument: %1").arg(values.first()));
    }

    // Holding the lock keeps the window from starting while the command writes.
    SingleInstance instance(setting_.LockPath);
    // Without the lock the program is running: a --database option is refused because the running
    // program works only on its own database, and otherwise the request is sent to it and its
    // reply printed.
    if (!instance.TryAcquire()) {
        if (parser_.isSet(QStringLiteral("database"))) {
            setting_.Err << "horolan: "
                         << Tr("Horolan is running and holds its database; the commands act on that one. "
                               "Leave out --database, or close Horolan first.")
                         << '\n';
            return ExitCode::Running;
        }
        return Print(CommandChannel::Send(CommandChannel::SocketPathBeside(setting_.LockPath), request,
                                          setting_.ReplyTimeoutMs));
    }
    // Holding the lock, this process does the work itself on the chosen database.
    const QString database = DatabaseToUse(parser_, setting_);
    if (database.isEmpty()) {
        return Usage(
            Tr("No database is named: give one with --database PATH, or open one in Horolan first."));
    }
    const std::unique_ptr<SettingsStore> settings = setting_.OpenSettings();
    SystemClock systemClock;
    // A clock supplied in the setting replaces the system clock.
    DatabaseCommands commands(database, *settings, setting_.Time ? *setting_.Time : systemClock);
    // An export without --out writes straight to the output stream's device; the stream is flushed
    // first so that text it has already buffered comes out ahead of the export bytes.
    if (QIODevice* device = setting_.Out.device(); device && request.OutFile.isEmpty()) {
        setting_.Out.flush();
        commands.SetExportDevice(device);
    }
    return Print(CommandChannel::Dispatch(commands, request));
}

}  // namespace

// Command-line mode is chosen when the first argument after the program name begins with --; a
// single-dash first argument or no arguments do not count.
bool IsCommandLine(const QStringList& arguments) {
    return arguments.size() > 1 && arguments.at(1).startsWith(QLatin1String("--"));
}

int RunCommandLine(const QStringList& arguments, const CommandLineSetting& setting) {
    QCommandLineParser parser;
    // With ParseAsLongOptions, -status is read as --status rather than as a run of single-letter
    // options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const auto value = [](const char* name, const char* valueName) {
        return QCommandLineOption(QLatin1String(name), QString(), QLatin1String(valueName));
    };
    const auto flag = [](const char* name) { return QCommandLineOption(QLatin1String(name)); };
    // --log-in's project and --export's dates are the arguments that follow them.
    parser.addOptions({value("import", "FILE"), value("format", "NAME"), value("time-zone", "ZONE"),
                       value("project-tag", "N"), value("client-tag", "N"), value("database", "PATH"),
                       value("project", "NAME"), value("out", "FILE"), flag("dry-run"), flag("log-in"),
                       flag("log-out"), flag("toggle"), flag("status"), flag("export"), flag("help"),
                       flag("version")});
    // Unknown options and missing option values fail here, before any option is acted on.
    if (!parser.parse(arguments)) {
        setting.Err << "horolan: " << parser.errorText() << '\n' << Tr("Try horolan --help.") << '\n';
        return ExitCode::BadUsage;
    }
    // Help and version are answered ahead of every other option, even when a command is also
    // given.
    if (parser.isSet(QStringLiteral("help"))) {
        setting.Out << HelpText();
        return ExitCode::Done;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        setting.Out << "Horolan " << QCoreApplication::applicationVersion() << '\n';
        return ExitCode::Done;
    }
    const auto usage = [&](const QString& text) {
        setting.Err << "horolan: " << text << '\n' << Tr("Try horolan --help.") << '\n';
        return ExitCode::BadUsage;
    };
    const std::pair<const char*, CommandRequest::Kind> logging[] = {
        {"log-in", CommandRequest::Kind::LogIn},  {"log-out", CommandRequest::Kind::LogOut},
        {"toggle", CommandRequest::Kind::Toggle}, {"status", CommandRequest::Kind::Status},
        {"export", CommandRequest::Kind::Export},
    };
    QStringList commands;
    std::optional<CommandRequest::Kind> kind;
    // Every command given is collected so that a combination can be named in the error; kind keeps
    // the last logging command found.
    for (const auto& [name, k] : logging) {
        if (parser.isSet(QLatin1String(name))) {
            commands << QStringLiteral("--") + QLatin1String(name);
            kind = k;
        }
    }
    if (parser.isSet(QStringLiteral("import"))) {
        commands << QStringLiteral("--import");
    }
    // For --log-in together with --import, the error reads "not --log-in and --import".
    if (commands.size() > 1) {
        return usage(Tr("Give one command at a time, not %1.").arg(commands.join(QStringLiteral(" and "))));
    }
    // --project and --out belong to --export alone; with no logging command kind is empty, and the
    // check fails as well.
    for (const char* name : {"project", "out"}) {
        if (parser.isSet(QLatin1String(name)) && kind != CommandRequest::Kind::Export) {
            return usage(Tr("--%1 goes with --export.").arg(QLatin1String(name)));
        }
    }
    // Logging commands are dispatched before the stray-argument check because --log-in and
    // --export take positional arguments of their own.
    if (kind) {
        return LoggingRun(parser, setting).Run(*kind);
    }
    // --import takes no positional arguments, so any leftover one is an error.
    if (!parser.positionalArguments().isEmpty()) {
        return usage(Tr("Unexpected argument: %1").arg(parser.positionalArguments().first()));
    }
    if (parser.isSet(QStringLiteral("import"))) {
        return ImportRun(parser, setting).Run();
    }
    // Reached when only options such as --database or --dry-run were given, with no command.
    return usage(Tr("Name a command, such as --status or --import FILE."));
}
