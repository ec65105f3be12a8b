#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimeZone>

#include "app/SingleInstance.h"
#include "core/SettingsStore.h"
#include "db/Database.h"
#include "db/DatabaseFiles.h"
#include "db/StoreError.h"
#include "db/Workspace.h"
#include "exchange/DatabaseImport.h"
#include "exchange/ImportPlan.h"
#include "exchange/ImportReader.h"
#include "exchange/ImportSummary.h"
#include "kit/SettingNames.h"

namespace S = SettingNames;

namespace {

QString Tr(const char* text) {
    return QCoreApplication::translate("CommandLine", text);
}

struct FormatWord {
    const char* word;
    ImportFormat format;
};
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

QString HelpText() {
    return Tr("Usage: horolan [--import FILE [--format NAME] [--time-zone ZONE] [--project-tag N]\n"
              "                [--client-tag N] [--dry-run]] [--database PATH]\n"
              "\n"
              "Without options, Horolan starts its window.\n"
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
              "  --database PATH    The database to work on (default: the one Horolan last opened).\n"
              "  --help             Prints this text.\n"
              "  --version          Prints Horolan's version.\n"
              "\n"
              "Exit codes: 0 done; 1 the file was refused, or the database could not be opened or\n"
              "written (nothing was written); 2 wrong options; 3 Horolan is running and holds the\n"
              "database (import with File > Import... in its window, or close it first).\n")
        .arg(FormatWords());
}

// A tag's number as given: 1 for the first tag, 0 for none.
std::optional<std::optional<int>> TagNumber(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 0) {
        return std::nullopt;
    }
    return n == 0 ? std::optional<int>() : std::optional<int>(n - 1);
}

class ImportRun {
  public:
    ImportRun(const QCommandLineParser& parser, const CommandLineSetting& setting)
        : parser_(parser), setting_(setting), out_(setting.Out), err_(setting.Err) {}

    int Run();

  private:
    int Usage(const QString& text) {
        err_ << "horolan: " << text << '\n' << Tr("Try horolan --help.") << '\n';
        return ExitCode::BadUsage;
    }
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

    QString database = parser_.value(QStringLiteral("database"));
    if (database.isEmpty()) {
        database = setting_.OpenSettings()->Read(S::StartUp, S::CurrentDatabase, QString());
    }
    if (database.isEmpty()) {
        return Usage(
            Tr("No database is named: give one with --database PATH, or open one in Horolan first."));
    }

    ReadOutcome read = ReadImportPath(file, options, format);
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
        db = dryRun ? Workspace::OpenDatabase(database, true, &notes)
                    : OpenDatabaseExclusive(database, &notes);
    } catch (const StoreError& error) {
        return Refused(Tr("Can't open %1: %2").arg(database, error.Message()));
    }
    if (!notes.LogSetAsideAs.isEmpty()) {
        out_ << Tr("A log of changes beside the database did not belong to it and was set aside as %1.")
                    .arg(notes.LogSetAsideAs)
             << '\n';
    }
    try {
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
        if (parser_.isSet(QStringLiteral("dry-run"))) {
            out_ << Tr("Nothing was written (--dry-run).") << '\n';
            return ExitCode::Done;
        }
        out_ << ImportDoneText(ApplyImport(*db, plan)) << '\n';
    } catch (const StoreError& error) {
        return Refused(
            Tr("The import could not be written: %1\nNothing was imported; the database is as it was.")
                .arg(error.Message()));
    }
    return ExitCode::Done;
}

}  // namespace

bool IsCommandLine(const QStringList& arguments) {
    return arguments.size() > 1 && arguments.at(1).startsWith(QLatin1String("--"));
}

int RunCommandLine(const QStringList& arguments, const CommandLineSetting& setting) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const auto value = [](const char* name, const char* valueName) {
        return QCommandLineOption(QLatin1String(name), QString(), QLatin1String(valueName));
    };
    parser.addOptions({value("import", "FILE"), value("format", "NAME"), value("time-zone", "ZONE"),
                       value("project-tag", "N"), value("client-tag", "N"), value("database", "PATH"),
                       QCommandLineOption(QStringLiteral("dry-run")),
                       QCommandLineOption(QStringLiteral("help")),
                       QCommandLineOption(QStringLiteral("version"))});
    if (!parser.parse(arguments)) {
        setting.Err << "horolan: " << parser.errorText() << '\n' << Tr("Try horolan --help.") << '\n';
        return ExitCode::BadUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        setting.Out << HelpText();
        return ExitCode::Done;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        setting.Out << "Horolan " << QCoreApplication::applicationVersion() << '\n';
        return ExitCode::Done;
    }
    if (!parser.positionalArguments().isEmpty()) {
        setting.Err << "horolan: " << Tr("Unexpected argument: %1").arg(parser.positionalArguments().first())
                    << '\n'
                    << Tr("Try horolan --help.") << '\n';
        return ExitCode::BadUsage;
    }
    if (parser.isSet(QStringLiteral("import"))) {
        return ImportRun(parser, setting).Run();
    }
    setting.Err << "horolan: " << Tr("Name a command, such as --import FILE.") << '\n'
                << Tr("Try horolan --help.") << '\n';
    return ExitCode::BadUsage;
}
