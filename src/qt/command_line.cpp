#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QTextStream>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/read_only_preview.h"
#include "app/recent_moves.h"
#include "app/sorted_folders.h"
#include "app/undo_runner.h"
#include "common/folder_levels.h"
#include "desktop_folder.h"
#include "instance_messenger.h"
#include "notice_texts.h"
#include "platform/file_services.h"
#include "platform/file_system.h"
#include "platform/folder_places.h"
#include "platform/journal_file.h"
#include "preview_window.h"
#include "settings/preferences_file.h"
#include "settings/settings_file.h"
#include "settings_folder.h"
#include "single_instance.h"

namespace sortwick::qt {

namespace {

// The options QGuiApplication and QApplication take out of the arguments themselves, with
// and without a value. Declared here only so that the parser lets them through.
constexpr const char* kQtValueOptions[] = {"platform",        "platformpluginpath",
                                           "platformtheme",   "plugin",
                                           "qwindowgeometry", "geometry",
                                           "qwindowtitle",    "title",
                                           "qwindowicon",     "icon",
                                           "display",         "name",
                                           "session",         "style",
                                           "stylesheet"};
constexpr const char* kQtFlagOptions[] = {"reverse", "widgetcount", "nograb",
                                          "dograb",  "sync",        "testability"};

void addQtOptions(QCommandLineParser& parser) {
    for (const char* name : kQtValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// The texts QCommandLineParser shows itself, so that the program's own translation words
// them where Qt's translations are not installed. Only listed here for the translation.
[[maybe_unused]] constexpr const char* kParserTexts[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help on commandline options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays help including Qt specific options."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Displays version information."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "[options]"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Options:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Arguments:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Missing value after '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unexpected value after '%1'."),
};

// The arguments with --recent's number taken out where QCommandLineParser would not see it
// as one: "--recent=5" (an option without a value refuses "=5") and "--recent -1" (read as
// the option "-1"). The number, when one was taken, is given apart.
struct RecentNumber {
    QStringList arguments;
    std::optional<QString> number;
};

RecentNumber takeRecentNumber(const QStringList& arguments) {
    static const QRegularExpression negative(QStringLiteral("^-[0-9]+$"));
    RecentNumber taken;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (i > 0 && argument == QStringLiteral("--")) {
            // Everything after it is an argument, never an option.
            taken.arguments.append(arguments.mid(i));
            break;
        }
        const bool recent =
            argument == QStringLiteral("--recent") || argument == QStringLiteral("-recent");
        if (i > 0 && !taken.number &&
            (argument.startsWith(QStringLiteral("--recent=")) ||
             argument.startsWith(QStringLiteral("-recent=")))) {
            taken.arguments.append(QStringLiteral("--recent"));
            taken.number = argument.mid(argument.indexOf(QLatin1Char('=')) + 1);
            continue;
        }
        taken.arguments.append(argument);
        if (i > 0 && recent && !taken.number && i + 1 < arguments.size() &&
            negative.match(arguments.at(i + 1)).hasMatch()) {
            taken.number = arguments.at(++i);
        }
    }
    return taken;
}

// The help text with the program named by its file name on the usage line, as in the other
// messages, rather than by the path it was started with.
QString helpTextOf(const QCommandLineParser& parser, const QStringList& arguments,
                   const QString& program) {
    QString text = parser.helpText();
    const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
    const QString started = arguments.isEmpty() ? QString() : arguments.first();
    if (!started.isEmpty() && started != program && lineEnd > 0) {
        const qsizetype at = text.left(lineEnd).indexOf(started);
        if (at >= 0) {
            text.replace(at, started.size(), program);
        }
    }
    return text;
}

// How long a second start waits for the copy that runs to answer.
constexpr int kAnswerTimeoutMs = 3000;

// The translation context of the texts below, the one the program's other command-line texts
// use too.
class CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)
};

// `text` (UTF-8) with the characters that could break a line or disguise a name written as
// escapes: a file name is chosen by whoever dropped the file, and may hold a line feed.
QString printable(const std::string& text) {
    const QString decoded = QString::fromStdString(text);
    QString shown;
    shown.reserve(decoded.size());
    for (const QChar c : decoded) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph) {
            shown += QStringLiteral("\\u{%1}").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

QString kindName(engine::OperationKind kind) {
    switch (kind) {
        case engine::OperationKind::Moved:
            return CommandLine::tr("moved");
        case engine::OperationKind::Renamed:
            return CommandLine::tr("renamed");
        case engine::OperationKind::MovedToErr:
            return CommandLine::tr("moved to ERR");
        case engine::OperationKind::Overwritten:
            return CommandLine::tr("overwrote");
        case engine::OperationKind::FolderRemoved:
            return CommandLine::tr("folder removed");
        case engine::OperationKind::PutBack:
            return CommandLine::tr("put back");
        case engine::OperationKind::Restored:
            return CommandLine::tr("restored");
        case engine::OperationKind::FolderMade:
            return CommandLine::tr("folder made");
    }
    return QStringLiteral("?");
}

// One line of --recent: "2026-05-04 09:30:12  moved          a.pdf → Documents/a.pdf".
QString describeOperation(const app::RecentMove& operation, bool namesFolder) {
    const QString time = QDateTime::fromSecsSinceEpoch(operation.time)
                             .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // With several folders sorted, paths begin with the name of the folder they lie in.
    const auto inFolder = [&operation, namesFolder](const std::string& relative) {
        return namesFolder ? common::inFolderNamed(operation.folder, relative) : relative;
    };
    QString paths;
    switch (operation.kind) {
        case engine::OperationKind::FolderRemoved:
            paths = printable(inFolder(operation.from));
            break;
        case engine::OperationKind::FolderMade:
            paths = printable(inFolder(operation.to));
            break;
        default:
            paths = printable(inFolder(operation.from)) + QStringLiteral(" \u2192 ") +
                    printable(inFolder(operation.to));
            break;
    }
    if (operation.kind == engine::OperationKind::Overwritten) {
        paths += operation.keptAt.empty() ? CommandLine::tr(" (the file it replaced was deleted)")
                                          : CommandLine::tr(" (the file it replaced went to %1)")
                                                .arg(printable(operation.keptAt));
    }
    if (operation.partlyUndone) {
        paths += CommandLine::tr(" (partly undone: %1 of %2 put back)")
                     .arg(operation.partlyUndone->putBack)
                     .arg(operation.partlyUndone->files);
    }
    return time + QStringLiteral("  ") + kindName(operation.kind).leftJustified(14) +
           QStringLiteral(" ") + paths;
}

// The journal's folder, whether it is there or not: nothing is made for it, as a journal
// that is not there holds nothing to list or undo. Nothing, said on `err`, when the
// environment names no such folder.
std::optional<std::string> journalFolder(const QString& program, QTextStream& err) {
    std::optional<std::string> folder = platform::defaultJournalFolder(platform::MakeFolder::No);
    if (!folder) {
        err << program << ": " << CommandLine::tr("cannot find the journal's folder.") << '\n';
    }
    return folder;
}

// The drop folder on the desktop `desktop` (ending in a separator).
std::string dropFolderOn(const QString& desktop) {
    return QDir::toNativeSeparators(QDir(desktop).filePath(QStringLiteral("Sortwick")) +
                                    QLatin1Char('/'))
        .toStdString();
}

// The drop folder of the desktop found; nothing without one.
std::optional<std::string> dropFolderPath() {
    const std::optional<QString> desktop = desktopFolder();
    if (!desktop) {
        return std::nullopt;
    }
    return dropFolderOn(*desktop);
}

// The folders kept tidy beside the drop folder `dropFolder` that the program sorts now: the
// lines of sortwick.conf as a start takes them, less the refused and the missing ones. None
// when the file cannot be read; the running program says why.
std::vector<app::SortedFolder> addedFolders(const std::string& dropFolder,
                                            const std::optional<std::string>& journalFolder) {
    const std::string settings = settingsFolder(settings::MakeFolder::No).toStdString();
    const settings::PreferencesLoad loaded =
        settings::loadPreferences(*platform::makeNativeFileSystem(), settings);
    app::FolderPlaces places;
    places.home = platform::homeFolder().value_or(std::string());
    places.settingsFolder = settings;
    places.journalFolder = journalFolder.value_or(std::string());
    places.sorted.push_back({dropFolder, true});
    std::vector<app::SortedFolder> folders;
    for (const app::KeptFolder& kept :
         app::keptFolders(loaded.file.folders(), app::resolvedPlaces(std::move(places)))) {
        if (!kept.refusal && !kept.missing) {
            folders.push_back(kept.folder);
        }
    }
    return folders;
}

void sayUnreadable(const std::string& folder, const QString& program, QTextStream& err) {
    err << program << ": "
        << CommandLine::tr("cannot read the journal in %1.").arg(QString::fromStdString(folder))
        << '\n';
}

CommandLineStatus printRecent(std::size_t count, const QString& program, QTextStream& out,
                              QTextStream& err) {
    const std::optional<std::string> folder = journalFolder(program, err);
    if (!folder) {
        return CommandLineStatus::Failed;
    }
    // Every sorted folder's journal, newest first, as the Recent Moves window lists them.
    std::vector<app::SortedJournal> journals{{*folder, dropFolderPath().value_or(std::string())}};
    if (!journals.front().sortedFolder.empty()) {
        for (const app::SortedFolder& added : addedFolders(journals.front().sortedFolder, folder)) {
            journals.push_back({app::addedFolderJournal(*folder, added.path), added.path});
        }
    }
    const app::RecentMoves moves =
        app::RecentMoves::readAll(*platform::makeNativeFileSystem(), journals);
    if (moves.outcome() == app::JournalReadOutcome::Unreadable) {
        sayUnreadable(*folder, program, err);
        return CommandLineStatus::Failed;
    }
    for (std::size_t row = 0; row < std::min(count, moves.size()); ++row) {
        out << describeOperation(moves.row(row), moves.folderCount() > 1) << '\n';
    }
    if (moves.skippedRecords() > 0) {
        // A torn or damaged record is skipped by design; saying so is enough.
        err << program << ": "
            << CommandLine::tr("%1 damaged records of the journal were skipped.")
                   .arg(moves.skippedRecords())
            << '\n';
    }
    if (moves.skippedFiles() > 0) {
        err << program << ": "
            << CommandLine::tr(
                   "%1 files of the journal in %2 could not be read; their operations are not "
                   "listed.")
                   .arg(moves.skippedFiles())
                   .arg(QString::fromStdString(*folder))
            << '\n';
        return CommandLineStatus::Failed;
    }
    return CommandLineStatus::Done;
}

QString reasonOf(engine::UndoOutcome outcome, const std::error_code& error) {
    switch (outcome) {
        case engine::UndoOutcome::PutBack:
            break;
        case engine::UndoOutcome::Changed:
            return CommandLine::tr("changed since the sort");
        case engine::UndoOutcome::Missing:
            return CommandLine::tr("no longer there");
        case engine::UndoOutcome::PlaceTaken:
            return CommandLine::tr("its old place is taken by another file");
        case engine::UndoOutcome::Refused:
            return CommandLine::tr(
                "a folder on the way is a link or no folder, or it cannot be done here");
        case engine::UndoOutcome::Failed:
            return error ? CommandLine::tr("the system refused: %1")
                               .arg(QString::fromStdString(error.message()))
                         : CommandLine::tr("the system refused");
    }
    return {};
}

// The undo's outcome as the lines a user reads: how many came back, then each file (and
// each replaced file) left where it is, and why.
void printUndoReport(const engine::UndoReport& report,
                     const std::vector<engine::Operation>& operations, QTextStream& out) {
    // The counts as the window words them, then each file left, which only a terminal has
    // room for.
    out << undoReportText(report) << '\n';
    const std::size_t left =
        report.changed + report.missing + report.placeTaken + report.refused + report.failed;
    if (left > 0) {
        out << '\n' << CommandLine::tr("Left where they are:") << '\n';
    }
    for (const engine::UndoStep& step : report.steps) {
        const engine::Operation& operation = operations.at(step.operation);
        if (step.outcome != engine::UndoOutcome::PutBack) {
            if (operation.kind == engine::OperationKind::FolderRemoved) {
                out << "  " << CommandLine::tr("folder %1").arg(printable(operation.from));
            } else {
                out << "  " << printable(operation.to) << QStringLiteral(" \u2192 ")
                    << printable(operation.from);
            }
            out << ": " << reasonOf(step.outcome, step.error) << '\n';
        }
        if (step.replaced && *step.replaced != engine::UndoOutcome::PutBack) {
            out << "  "
                << CommandLine::tr("the file %1 had replaced, kept at %2")
                       .arg(printable(operation.from), printable(operation.keptAt))
                << ": " << reasonOf(*step.replaced, step.error) << '\n';
        }
    }
    if (report.stopped) {
        out << CommandLine::tr("The undo was stopped before it ended.") << '\n';
    }
}

// The undo when no copy of the program runs (this start holds the lock): the app's own
// undo, over the drop folder of the user's desktop and the journal.
CommandLineStatus undoLastHere(const QString& program, QTextStream& out, QTextStream& err) {
    const std::optional<QString> desktop = desktopFolder();
    if (!desktop) {
        err << program << ": "
            << CommandLine::tr("no desktop folder was found, so there is nothing to undo.") << '\n';
        return CommandLineStatus::Failed;
    }
    const std::optional<std::string> folder = journalFolder(program, err);
    if (!folder) {
        return CommandLineStatus::Failed;
    }
    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    const std::unique_ptr<platform::FileServices> services = platform::makeNativeFileServices();
    const app::UndoResult result = app::undoWithoutProgram(
        *fs, *services, QDir::toNativeSeparators(*desktop).toStdString(), *folder);
    switch (result.status) {
        case app::UndoStatus::NothingToUndo:
            out << CommandLine::tr("Nothing to undo.") << '\n';
            return CommandLineStatus::Done;
        case app::UndoStatus::JournalUnreadable:
            sayUnreadable(*folder, program, err);
            return CommandLineStatus::Failed;
        case app::UndoStatus::NoDropFolder:
            err << program << ": "
                << CommandLine::tr(
                       "the drop folder %1 is not there (renamed, moved or removed?), so nothing "
                       "was put back and nothing was made.")
                       .arg(QString::fromStdString(result.dropFolder))
                << '\n';
            return CommandLineStatus::Failed;
        case app::UndoStatus::SortsNotRecorded:
            out << CommandLine::tr(
                       "The latest sorts were not recorded, as the journal of moves could not be "
                       "written, so nothing was put back. The next undo goes on with the sorts it "
                       "recorded.")
                << '\n';
            return CommandLineStatus::Done;
        case app::UndoStatus::Done:
            break;
    }
    if (!result.journalFailure.ok()) {
        // The files still go back; only the record of it is lost, as in the running program.
        err << program << ": "
            << CommandLine::tr("the journal cannot be written (%1); the undo is not recorded.")
                   .arg(QString::fromStdString(result.journalFailure.message))
            << '\n';
    }
    printUndoReport(result.report, result.operations, out);
    if (result.report.putBack > 0) {
        // A copy started later reads the journal and leaves them where they are.
        out << CommandLine::tr(
                   "When Sortwick starts, it leaves these files where they are until they "
                   "change or you choose Move.")
            << '\n';
    }
    return app::leftSomething(result) ? CommandLineStatus::Failed : CommandLineStatus::Done;
}

CommandLineStatus undoLast(const QString& program, QTextStream& out, QTextStream& err) {
    SingleInstance instance;
    // The lock's folder is checked before anything is made in it or a socket there is asked:
    // another user could have made it.
    QDir().mkpath(QFileInfo(instance.lockFolder()).path());
    if (const LockFolderRefusal refusal = SingleInstance::checkFolder(instance.lockFolder());
        refusal != LockFolderRefusal::None) {
        err << program << ": " << SingleInstance::refusalText(refusal, instance.lockFolder())
            << '\n';
        return CommandLineStatus::Failed;
    }
    // Held for as long as this undo runs, and taken before the instance lock, so that a second
    // `--undo-last` at the same time learns of this one instead of undoing a sort more.
    QLockFile undoLock(undoLockPathFor(instance.lockPath()));
    undoLock.setStaleLockTime(0);
    if (!undoLock.tryLock(0) && undoLock.error() == QLockFile::LockFailedError) {
        err << program << ": "
            << CommandLine::tr(
                   "another 'sortwick --undo-last' is undoing the last sort now; "
                   "nothing more was undone.")
            << '\n';
        return CommandLineStatus::Failed;
    }
    // A lock that cannot be made at all (an unwritable cache folder) stops nothing: the
    // instance lock still keeps a running copy from sorting under this undo.
    const bool first = instance.tryAcquire();
    if (instance.refusal() != LockFolderRefusal::None) {
        // Neither undone here (a copy may run) nor asked of a socket another user may own.
        err << program << ": "
            << SingleInstance::refusalText(instance.refusal(), instance.lockFolder()) << '\n';
        return CommandLineStatus::Failed;
    }
    if (first) {
        // Held until the undo is done, so a copy started meanwhile does not sort under it.
        return undoLastHere(program, out, err);
    }
    switch (InstanceMessenger::requestUndoLast(
        InstanceMessenger::socketPathFor(instance.lockPath()), kAnswerTimeoutMs)) {
        case InstanceMessenger::UndoAnswer::Started:
            out << CommandLine::tr(
                       "Asked the running Sortwick to undo its last sort; it shows what it put "
                       "back.")
                << '\n';
            return CommandLineStatus::Done;
        case InstanceMessenger::UndoAnswer::Busy:
            err << program << ": "
                << CommandLine::tr(
                       "the running Sortwick is undoing a sort already; nothing more was undone.")
                << '\n';
            return CommandLineStatus::Failed;
        case InstanceMessenger::UndoAnswer::NoAnswer:
            break;
    }
    err << program << ": "
        << CommandLine::tr("Sortwick runs, but did not answer the request to undo its last sort.")
        << '\n';
    return CommandLineStatus::Failed;
}

// --preview: one line a waiting file, "from → to" or "from: why it stays", then the counts,
// in the words of the Preview window. Reads only, so a copy that runs does not matter.
CommandLineStatus printPreview(const QString& program, QTextStream& out, QTextStream& err) {
    const std::optional<QString> desktop = desktopFolder();
    if (!desktop) {
        err << program << ": "
            << CommandLine::tr("no desktop folder was found, so there is nothing to preview.")
            << '\n';
        return CommandLineStatus::Failed;
    }
    const std::unique_ptr<platform::FileSystem> fs = platform::makeNativeFileSystem();
    const std::unique_ptr<platform::FileServices> services = platform::makeNativeFileServices();
    const std::optional<std::string> journal =
        platform::defaultJournalFolder(platform::MakeFolder::No);
    const app::ReadOnlyPreview found =
        app::readOnlyPreview(*fs, *services, QDir::toNativeSeparators(*desktop).toStdString(),
                             settingsFolder(settings::MakeFolder::No).toStdString(), journal,
                             addedFolders(dropFolderOn(*desktop), journal));
    switch (found.status) {
        case app::ReadOnlyPreviewStatus::Done:
            break;
        case app::ReadOnlyPreviewStatus::NoDropFolder:
            err << program << ": "
                << CommandLine::tr(
                       "the drop folder %1 is not there (renamed, moved or removed?), so there "
                       "is nothing to preview.")
                       .arg(QString::fromStdString(found.dropFolder))
                << '\n';
            return CommandLineStatus::Failed;
        case app::ReadOnlyPreviewStatus::SettingsUnreadable: {
            const QString file = QString::fromStdString(found.settingsFolder) +
                                 QString::fromLatin1(settings::kFileName);
            err << program << ": "
                << (found.settingsFailure.ok()
                        ? CommandLine::tr("%1 is too large to be a settings file, so the groups "
                                          "are not known and nothing was previewed.")
                              .arg(file)
                        : CommandLine::tr("cannot read %1 (%2), so the groups are not known and "
                                          "nothing was previewed.")
                              .arg(file, QString::fromStdString(found.settingsFailure.message)))
                << '\n';
            return CommandLineStatus::Failed;
        }
    }
    if (found.groupsLeftOut > 0) {
        err << program << ": "
            << CommandLine::tr(
                   "the last %1 groups of the settings file are past the most "
                   "Sortwick takes; no sort uses them.")
                   .arg(found.groupsLeftOut)
            << '\n';
    }
    if (found.journalUnreadable) {
        err << program << ": "
            << CommandLine::tr(
                   "cannot read the journal, so files an undo put back are listed "
                   "as the next sort would find them otherwise.")
            << '\n';
    }
    for (const engine::PreviewEntry& entry : found.preview.entries) {
        QString line = printable(PreviewModel::withFolderName(found.preview, entry, entry.from));
        if (!entry.to.empty()) {
            line += QStringLiteral(" \u2192 ") +
                    printable(PreviewModel::withFolderName(found.preview, entry, entry.to));
        }
        if (const QString reason = PreviewModel::reasonText(entry); !reason.isEmpty()) {
            line += QStringLiteral(": ") + reason;
        }
        out << line << '\n';
    }
    out << PreviewWindow::countText(found.preview) << '\n';
    return CommandLineStatus::Done;
}

CommandLineStatus usageError(const QString& program, const QString& message, QTextStream& err) {
    err << program << ": " << message << '\n'
        << CommandLine::tr("Try '%1 --help' for more information.").arg(program) << '\n';
    return CommandLineStatus::UsageError;
}

}  // namespace

QString undoLockPathFor(const QString& lockPath) {
    return QFileInfo(lockPath).path() + QStringLiteral("/undo.lock");
}

std::optional<CommandLineStatus> readCommandLine(const QStringList& arguments, QTextStream& out,
                                                 QTextStream& err) {
    QCommandLineParser parser;
    // Qt's own options are words after a single dash ("-style fusion").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QCoreApplication::translate(
            "CommandLine",
            "Keeps the folder \"Sortwick\" on your desktop sorted by file extension.\n"
            "Starts hidden in the notification area; a second start shows the window of the "
            "copy that runs.") +
        QStringLiteral("\n\n") +
        CommandLine::tr(
            "Exit status: 0 when done; 1 when --recent cannot read the journal, when "
            "--undo-last cannot put back every file of the last sort or reach the running "
            "copy, or when --preview finds no drop folder or cannot read the settings; 2 for a "
            "wrong option or argument."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption recentOption(
        QStringLiteral("recent"),
        CommandLine::tr(
            "Print the last N file operations (%1 unless N is given), newest first, and exit.")
            .arg(kRecentDefaultCount));
    const QCommandLineOption undoLastOption(
        QStringLiteral("undo-last"),
        CommandLine::tr(
            "Undo the last sort: ask the running Sortwick to, or, when none runs, put back its "
            "files here and print what came back; then exit."));
    const QCommandLineOption previewOption(
        QStringLiteral("preview"),
        CommandLine::tr("Print where the next sort would put each waiting file, or why it "
                        "stays, then the counts; move nothing and exit."));
    parser.addOption(recentOption);
    parser.addOption(undoLastOption);
    parser.addOption(previewOption);
    parser.addPositionalArgument(QStringLiteral("N"),
                                 CommandLine::tr("With --recent: how many to print."),
                                 QStringLiteral("[N]"));
    addQtOptions(parser);

    const QString program =
        arguments.isEmpty() ? QStringLiteral("sortwick") : QFileInfo(arguments.first()).fileName();
    const RecentNumber recentNumber = takeRecentNumber(arguments);
    if (!parser.parse(recentNumber.arguments)) {
        return usageError(program, parser.errorText(), err);
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // QCommandLineParser names the program by what started this process, which a test
        // or a wrapper may not be.
        out << helpTextOf(parser, QCoreApplication::arguments(), program);
        return CommandLineStatus::Done;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
            << '\n'
            << CommandLine::tr("Copyright (c) 2026 The Sortwick developers") << '\n'
            << CommandLine::tr(
                   "License: MIT <https://opensource.org/licenses/MIT>. This is free "
                   "software: you may change and share it. There is NO WARRANTY.")
            << '\n';
        return CommandLineStatus::Done;
    }
    QStringList positional = parser.positionalArguments();
    if (recentNumber.number) {
        positional.prepend(*recentNumber.number);
    }
    const bool recent = parser.isSet(recentOption);
    if (recent && parser.isSet(undoLastOption)) {
        return usageError(
            program, CommandLine::tr("--recent and --undo-last cannot be given together."), err);
    }
    if (parser.isSet(previewOption) && (recent || parser.isSet(undoLastOption))) {
        return usageError(
            program,
            CommandLine::tr("--preview cannot be given together with %1.")
                .arg(recent ? QStringLiteral("--recent") : QStringLiteral("--undo-last")),
            err);
    }
    // Only --recent takes an argument, and only one.
    if (positional.size() > (recent ? 1 : 0)) {
        return usageError(
            program,
            CommandLine::tr("unexpected argument '%1'.").arg(positional.at(recent ? 1 : 0)), err);
    }
    if (recent) {
        std::size_t count = kRecentDefaultCount;
        if (!positional.isEmpty()) {
            static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
            bool number = false;
            const qulonglong given = positional.first().toULongLong(&number);
            if (!digits.match(positional.first()).hasMatch() || !number || given == 0) {
                return usageError(
                    program,
                    CommandLine::tr("--recent wants a whole number above 0, not '%1'.")
                        .arg(positional.first()),
                    err);
            }
            count = static_cast<std::size_t>(given);
        }
        return printRecent(count, program, out, err);
    }
    if (parser.isSet(undoLastOption)) {
        return undoLast(program, out, err);
    }
    if (parser.isSet(previewOption)) {
        return printPreview(program, out, err);
    }
    return std::nullopt;
}

}  // namespace sortwick::qt
