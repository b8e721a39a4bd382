/*
 * Runs the command line inside the test process: arguments go to readCommandLine(), and its
 * status, its two text outputs and the files left on disk are compared with what is expected.
 * Tests that reach the user's data make a TempDir, point the environment into it with a
 * ScopedUser, fill the drop folder home/Desktop/Sortwick or the journal in state/sortwick, and
 * then call run(). The environment belongs to the whole process, so the ScopedUser has to be alive
 * during run(). For the cases with a second copy of the program, the test holds the instance lock
 * itself and, where an answer is wanted, listens for requests too.
 */
#include "command_line.h"

#include <QDirIterator>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextStream>
#include <QTranslator>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>

#include "app/sorted_folders.h"
#include "engine/engine.h"
#include "engine/journal.h"
#include "instance_messenger.h"
#include "platform/file_system.h"
#include "scoped_env.h"
#include "scripted_observer.h"
#include "single_instance.h"
#include "temp_dir.h"

using sortwick::qt::CommandLineStatus;
using sortwick::qt::readCommandLine;
using sortwick::test::TempDir;
namespace engine = sortwick::engine;

// Qt Test keeps the cells of a data table as QVariant, so a type used in addColumn() and QFETCH()
// has to be known to the meta-type system. Without these two lines the tables with a status or an
// operation would not compile.
Q_DECLARE_METATYPE(std::optional<CommandLineStatus>)
Q_DECLARE_METATYPE(sortwick::engine::Operation)

using sortwick::test::ScopedEnv;

namespace {

// A slash at the end of `relative` is kept, which matters where a message is searched for a
// folder's path, as with "home/Desktop/Sortwick/".
QString pathOf(const TempDir& dir, const char* relative = "") {
    return QString::fromStdString((dir.path() / relative).string());
}

// A user of their own in `dir`: home (with the desktop folder ~/Desktop), cache (the
// single-instance lock) and state (the journal, in state/sortwick/).
class ScopedUser {
public:
    // Settings and lock are found by the fallbacks below the home and cache folders, since the
    // config and runtime variables get no value. The tests therefore write settings to
    // home/.config/Sortwick. Declare the TempDir first: locals are destroyed in reverse order, so
    // the folder then outlives the variables that point into it.
    explicit ScopedUser(const TempDir& dir)
        : m_home("HOME", pathOf(dir, "home")),
          m_config("XDG_CONFIG_HOME", std::nullopt),
          m_cache("XDG_CACHE_HOME", pathOf(dir, "cache")),
          m_runtime("XDG_RUNTIME_DIR", std::nullopt),
          m_state("XDG_STATE_HOME", pathOf(dir, "state")) {
        // The desktop is made but not the drop folder Sortwick on it. The tests of a missing drop
        // folder count on that.
        dir.mkdir("home/Desktop");
        // Again just the parent: state/sortwick is left out, so that a test can tell whether a
        // command made it.
        dir.mkdir("state");
    }

private:
    ScopedEnv m_home;
    ScopedEnv m_config;
    ScopedEnv m_cache;
    // With a value here the lock would be looked for under the runtime folder instead of the
    // cache. undoLastRefusesALockFolderOthersCouldHaveMade() sets it for that purpose.
    ScopedEnv m_runtime;
    ScopedEnv m_state;
};

// Ends in a slash, as the other folder strings handed to the engine here do; folder() brings its
// own, so nothing is put between the two parts.
std::string journalIn(const TempDir& dir) { return dir.folder() + "state/sortwick/"; }

// Puts made-up operations into the journal without moving any file, for tests that only list. The
// order of `operations` is the order in the journal, oldest first. A failed QVERIFY returns from
// this helper and not from the test that called it, though the test still counts as failed.
void writeJournal(const TempDir& dir, const std::vector<engine::Operation>& operations) {
    const std::unique_ptr<sortwick::platform::FileSystem> fs =
        sortwick::platform::makeNativeFileSystem();
    engine::Journal journal(*fs);
    QVERIFY(journal.open(journalIn(dir)));
    for (const engine::Operation& operation : operations) {
        journal.append(operation);
    }
    // The entries have to be written out before the command opens the same journal with a reader
    // of its own. The journal object itself ends with this function, so nothing here still holds
    // it when run() starts.
    journal.sync();
}

// What one call of the command line gave back. An empty status means that the arguments asked for
// nothing to be done at once and the program would go on to start.
struct Outcome {
    std::optional<CommandLineStatus> status;
    QString out;
    QString err;
};

// Uses nothing but its arguments and locals, so undoLastAsksTheRunningCopy() can call it on a
// second thread. Both streams are flushed before the texts are handed back, so the caller sees the
// whole output.
Outcome run(const QStringList& arguments) {
    Outcome outcome;
    QTextStream outStream(&outcome.out);
    QTextStream errStream(&outcome.err);
    outcome.status = readCommandLine(arguments, outStream, errStream);
    outStream.flush();
    errStream.flush();
    return outcome;
}

// An entry with the default kind, which --recent prints as "moved"; recentNamesEachKind_data()
// sets other kinds on top of it. The pass is 1 for each, so entries that should belong to a later
// sort need their `pass` changed by the caller.
engine::Operation moved(std::string from, std::string to, std::int64_t time) {
    engine::Operation operation;
    operation.time = time;
    operation.pass = 1;
    operation.from = std::move(from);
    operation.to = std::move(to);
    return operation;
}

// A sort pass over the drop folder on the desktop in `dir`, "txt" files to Texts and the
// rest to Misc, journaled as the program journals it.
void sortAndJournal(const TempDir& dir) {
    const std::unique_ptr<sortwick::platform::FileSystem> fs =
        sortwick::platform::makeNativeFileSystem();
    // Handed to the engine for both of its observer parameters. It collects the operations of the
    // pass, which are copied into the journal further down.
    sortwick::test::ScriptedObserver observer;
    const std::unique_ptr<sortwick::platform::FileServices> services =
        sortwick::platform::makeNativeFileServices();
    engine::Engine sorter(*fs, *services, observer, observer);
    // The engine is given the desktop and not the drop folder: the files it sorts are those in
    // home/Desktop/Sortwick/, where the tests put them.
    QVERIFY(sorter.setDropFolder(dir.folder() + "home/Desktop/").ready);
    // One group is enough for both outcomes: a.txt matches "txt" and goes to Texts, while b.pdf
    // matches no group and goes to Misc.
    sorter.setGroups(std::make_shared<const sortwick::common::GroupList>(
        sortwick::common::GroupList{{"txt", "Texts"}}));
    (void)sorter.runPass(engine::PassKind::Normal);
    // A pass that did nothing would leave the undo tests with nothing to undo, so it fails here,
    // near the cause. Removing an emptied folder counts as an operation too, which the second pass
    // in undoLastWithoutARunningCopy() relies on.
    QVERIFY(!observer.operations.empty());
    engine::Journal journal(*fs);
    QVERIFY(journal.open(journalIn(dir)));
    // Asked for after open(), and once for the whole pass: the shared number is what makes these
    // operations one sort that is undone together. A second call of this helper on the same
    // journal gets a number of its own.
    const std::uint64_t pass = journal.nextPassId();
    for (engine::Operation operation : observer.operations) {
        operation.pass = pass;
        // The same fixed time in each call, so two passes of one test cannot be told apart by
        // time, only by pass number and place in the journal.
        operation.time = 1'700'000'000;
        journal.append(operation);
    }
    journal.sync();
}

// Checks the shape and not the value, because the printed time depends on the time zone of the
// machine. The prefix is 21 characters long: 10 for the date, a space, 8 for the time and two
// spaces.
const QRegularExpression kLocalTime(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  "));

}  // namespace

// Qt Test calls each private slot as a test of its own; a slot whose name ends in _data fills the
// table for the slot without that ending, which then runs once per row. Each row that needs files
// makes its own folder, so rows and tests do not depend on their order.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots. The --version rows expect exactly this name
    // and version, so the two places have to change together.
    void initTestCase() {
        QCoreApplication::setApplicationName("Sortwick");
        QCoreApplication::setApplicationVersion("1.2.3");
    }

    // Each row here ends before the journal or the settings would be read: it shows help or
    // version, is a usage error, or lets the program start. The test has no ScopedUser, so a row
    // that goes further, such as a plain --recent, belongs in another test.
    void argumentsDecideWhetherTheProgramRuns_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<CommandLineStatus>>("status");
        QTest::addColumn<QString>("out");  // what the output starts with
        QTest::addColumn<QString>("err");  // what the error output starts with
        // Left empty on purpose: no status is how readCommandLine() says that the program should
        // start. Inside this function the name hides the run() helper.
        const std::optional<CommandLineStatus> run;
        const std::optional done(CommandLineStatus::Done);
        const std::optional usage(CommandLineStatus::UsageError);
        // Closes the usage errors. It names the bare program, also when the first argument was a
        // path such as /usr/bin/sortwick.
        const QString hint = "Try 'sortwick --help' for more information.\n";
        QTest::newRow("nothing: runs") << QStringList{"sortwick"} << run << ""
                                       << "";
        QTest::newRow("--help") << QStringList{"sortwick", "--help"} << done << "Usage: "
                                << "";
        QTest::newRow("-h") << QStringList{"sortwick", "-h"} << done << "Usage: "
                            << "";
        QTest::newRow("--version")
            << QStringList{"sortwick", "--version"} << done
            << "Sortwick 1.2.3\nCopyright (c) 2026 The Sortwick developers\nLicense: MIT "
            << "";
        QTest::newRow("--help names the program, not its path")
            << QStringList{"/usr/bin/sortwick", "--help"} << done
            << "Usage: sortwick [options] [N]\n"
            << "";
        QTest::newRow("-v") << QStringList{"sortwick", "-v"} << done << "Sortwick 1.2.3\n"
                            << "";
        QTest::newRow("unknown option") << QStringList{"sortwick", "--bogus"} << usage << ""
                                        << "sortwick: Unknown option 'bogus'.\n" + hint;
        QTest::newRow("program named by its path")
            << QStringList{"/usr/bin/sortwick", "--bogus"} << usage << ""
            << "sortwick: Unknown option 'bogus'.\n" + hint;
        QTest::newRow("an argument") << QStringList{"sortwick", "file.txt"} << usage << ""
                                     << "sortwick: unexpected argument 'file.txt'.\n" + hint;
        // The wrong option wins over --help, wherever help stands: usage error, and nothing on the
        // normal output.
        QTest::newRow("help after a wrong option")
            << QStringList{"sortwick", "--bogus", "--help"} << usage << ""
            << "sortwick: Unknown option 'bogus'.\n" + hint;
        // Qt's own window options are left for QApplication.
        QTest::newRow("-style fusion") << QStringList{"sortwick", "-style", "fusion"} << run << ""
                                       << "";
        // Mixes an option that takes a value with one that does not. If -reverse were thought to
        // want a value, or "offscreen" were not taken as the value of -platform, the row would end
        // in a usage error.
        QTest::newRow("-platform offscreen -reverse")
            << QStringList{"sortwick", "-platform", "offscreen", "-reverse"} << run << ""
            << "";
        // The same kind of option with two dashes and its value after an equals sign.
        QTest::newRow("--display=:1") << QStringList{"sortwick", "--display=:1"} << run << ""
                                      << "";
        QTest::newRow("--recent 0")
            << QStringList{"sortwick", "--recent", "0"} << usage << ""
            << "sortwick: --recent wants a whole number above 0, not '0'.\n" + hint;
        QTest::newRow("--recent with a word")
            << QStringList{"sortwick", "--recent", "ten"} << usage << ""
            << "sortwick: --recent wants a whole number above 0, not 'ten'.\n" + hint;
        // "-1" looks like an option, yet after --recent it has to be reported as a bad number. The
        // row "-1 without --recent" is the counterpart: there it is the unknown option '1'.
        QTest::newRow("--recent -1")
            << QStringList{"sortwick", "--recent", "-1"} << usage << ""
            << "sortwick: --recent wants a whole number above 0, not '-1'.\n" + hint;
        QTest::newRow("--recent=0")
            << QStringList{"sortwick", "--recent=0"} << usage << ""
            << "sortwick: --recent wants a whole number above 0, not '0'.\n" + hint;
        QTest::newRow("--recent=-1")
            << QStringList{"sortwick", "--recent=-1"} << usage << ""
            << "sortwick: --recent wants a whole number above 0, not '-1'.\n" + hint;
        // --recent=2 has its number already, so the 3 is left over. Written as "--recent 3", the
        // same 3 would be the number.
        QTest::newRow("--recent= and a number")
            << QStringList{"sortwick", "--recent=2", "3"} << usage << ""
            << "sortwick: unexpected argument '3'.\n" + hint;
        QTest::newRow("-1 without --recent") << QStringList{"sortwick", "-1"} << usage << ""
                                             << "sortwick: Unknown option '1'.\n" + hint;
        // Digits only: even a plus sign is refused, although +3 is above 0.
        QTest::newRow("--recent +3") << QStringList{"sortwick", "--recent", "+3"} << usage << ""
                                     << "sortwick: --recent wants a whole number above 0";
        // Has more digits than a 64-bit integer can hold, so an overflow has to end in the error
        // and not in some wrapped or cut-off count.
        QTest::newRow("--recent past any number")
            << QStringList{"sortwick", "--recent", "99999999999999999999999"} << usage << ""
            << "sortwick: --recent wants a whole number above 0";
        QTest::newRow("--recent with two numbers")
            << QStringList{"sortwick", "--recent", "3", "4"} << usage << ""
            << "sortwick: unexpected argument '4'.\n" + hint;
        QTest::newRow("a number without --recent") << QStringList{"sortwick", "3"} << usage << ""
                                                   << "sortwick: unexpected argument '3'.\n" + hint;
        QTest::newRow("--undo-last with an argument")
            << QStringList{"sortwick", "--undo-last", "3"} << usage << ""
            << "sortwick: unexpected argument '3'.\n" + hint;
        // --undo-last stands where the number could be. It must be read as an option of its own,
        // so that the clash is reported and not a bad number.
        QTest::newRow("--recent with --undo-last")
            << QStringList{"sortwick", "--recent", "--undo-last"} << usage << ""
            << "sortwick: --recent and --undo-last cannot be given together.\n" + hint;
        QTest::newRow("--preview with an argument")
            << QStringList{"sortwick", "--preview", "3"} << usage << ""
            << "sortwick: unexpected argument '3'.\n" + hint;
        QTest::newRow("--preview with --recent")
            << QStringList{"sortwick", "--preview", "--recent"} << usage << ""
            << "sortwick: --preview cannot be given together with --recent.\n" + hint;
        // Given in the other order than in the row above, with the same wording: --preview is
        // named first in the message wherever it stood.
        QTest::newRow("--preview with --undo-last")
            << QStringList{"sortwick", "--undo-last", "--preview"} << usage << ""
            << "sortwick: --preview cannot be given together with --undo-last.\n" + hint;
        // Compares just the start of the message; the German table further down checks the part
        // that names the option.
        QTest::newRow("-style without its value")
            << QStringList{"sortwick", "-style"} << usage << ""
            << "sortwick: Missing value";
    }
    void argumentsDecideWhetherTheProgramRuns() {
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<CommandLineStatus>, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QString outText;
        QString errText;
        QTextStream outStream(&outText);
        QTextStream errStream(&errText);
        QCOMPARE(readCommandLine(arguments, outStream, errStream), status);
        outStream.flush();
        errStream.flush();
        // startsWith("") is true for any text, so an empty expectation needs its own branch: there
        // the output must be empty. This is what proves that help stays off the error output and
        // errors off the normal one.
        QVERIFY2(out.isEmpty() ? outText.isEmpty() : outText.startsWith(out), qPrintable(outText));
        QVERIFY2(err.isEmpty() ? errText.isEmpty() : errText.startsWith(err), qPrintable(errText));
    }

    // The window options of Qt are accepted, as the rows with -style and -platform show, but the
    // help leaves them out. A new option of the program should get its line here.
    void helpNamesTheOptionsButNotQtsOwn() {
        QString outText;
        QString errText;
        QTextStream outStream(&outText);
        QTextStream errStream(&errText);
        QCOMPARE(readCommandLine({"sortwick", "--help"}, outStream, errStream),
                 std::optional(CommandLineStatus::Done));
        outStream.flush();
        QVERIFY(outText.contains("--help"));
        QVERIFY(outText.contains("--version"));
        QVERIFY(outText.contains("--recent"));
        QVERIFY(outText.contains("--undo-last"));
        QVERIFY(outText.contains("--preview"));
        QVERIFY(outText.contains("Exit status: 0"));
        QVERIFY(outText.contains("sorted by file extension"));
        QVERIFY2(!outText.contains("-style") && !outText.contains("-platform"),
                 qPrintable(outText));
    }

    // The command line in German: Qt's own texts of the parser too, which the program's
    // translation words where Qt's translations are not installed.
    void germanHelpAndErrorsAreGerman_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("shown");       // a German text shown
        QTest::addColumn<QStringList>("absent");  // English texts that must not show
        // English pieces of the help that Qt's parser words itself. One of them left in the output
        // means that a text was not covered by the translation.
        const QStringList parser{"Usage:", "Options:", "Arguments:", "Displays", "[options]"};
        // The line is compared as a whole, placeholders included, so a half translated usage line
        // fails.
        QTest::newRow("--help") << QStringList{"sortwick", "--help"}
                                << "Aufruf: sortwick [Optionen] [N]\n"
                                << parser;
        QTest::newRow("unknown option")
            << QStringList{"sortwick", "--bogus"} << "Unbekannte Option „bogus“."
            << QStringList{"Unknown option", "Try "};
        QTest::newRow("missing value")
            << QStringList{"sortwick", "-style"} << "Fehlender Wert nach „-style“."
            << QStringList{"Missing value"};
        QTest::newRow("--version") << QStringList{"sortwick", "--version"} << "Lizenz: MIT"
                                   << QStringList{"License", "free software"};
        QTest::newRow("--recent -1")
            << QStringList{"sortwick", "--recent", "-1"} << "--recent erwartet eine ganze Zahl"
            << QStringList{"wants", "Unknown"};
        // ScopedUser makes no drop folder, so a plain --preview is enough to reach this error.
        // "preview." with its full stop is meant for the English sentence; the option name
        // --preview does not match it.
        QTest::newRow("--preview without a drop folder")
            << QStringList{"sortwick", "--preview"} << "daher gibt es nichts vorauszusehen."
            << QStringList{"is not there", "preview."};
    }
    void germanHelpAndErrorsAreGerman() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, shown);
        QFETCH(QStringList, absent);
        QTranslator german;
        // Read from the resources built into the test program, so the result does not depend on
        // what is installed on the machine.
        QVERIFY(german.load(QStringLiteral(":/i18n/sortwick_de.qm")));
        TempDir dir;
        const ScopedUser user(dir);
        // Installed around run() alone and taken out before the checks, as a failed check returns
        // at once. Other tests compare English texts and would fail with the translator still in
        // place.
        QCoreApplication::installTranslator(&german);
        const Outcome outcome = run(arguments);
        QCoreApplication::removeTranslator(&german);
        // Help and version go to the normal output and errors to the other; joined, one pair of
        // expectations serves both kinds of row.
        const QString all = outcome.out + outcome.err;
        QVERIFY2(all.contains(shown), qPrintable(all));
        for (const QString& english : absent) {
            QVERIFY2(!all.contains(english), qPrintable(english + " in: " + all));
        }
    }

    // --help, --version, --recent and a wrong option only read: they make no folder or file.
    void readOnlyCommandsCreateNothing_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("--help") << QStringList{"sortwick", "--help"};
        QTest::newRow("--version") << QStringList{"sortwick", "--version"};
        QTest::newRow("--recent") << QStringList{"sortwick", "--recent"};
        QTest::newRow("--recent 3") << QStringList{"sortwick", "--recent", "3"};
        QTest::newRow("a wrong option") << QStringList{"sortwick", "--bogus"};
        QTest::newRow("--preview") << QStringList{"sortwick", "--preview"};
    }
    // The status is not looked at, because --preview fails here for want of a drop folder and the
    // wrong option is a usage error. What counts is that even these paths leave the disk as it
    // was.
    void readOnlyCommandsCreateNothing() {
        QFETCH(QStringList, arguments);
        TempDir dir;
        const ScopedUser user(dir);
        // Lists folders and hidden entries as well as files, at any depth, so a new empty folder
        // or a dot file such as home/.config is noticed too. The iterator promises no order, hence
        // the sort before two lists are compared.
        const auto everything = [&dir] {
            QStringList found;
            QDirIterator it(pathOf(dir), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                found << it.next();
            }
            found.sort();
            return found;
        };
        // Taken after ScopedUser has made its folders, or those would count as made by the
        // command.
        const QStringList before = everything();
        (void)run(arguments);
        QCOMPARE(everything(), before);
    }

    // The test journals 25 files, file1 the oldest and file25 the newest, so with N lines the last
    // one shows file 25 - N + 1.
    void recentPrintsTheNewestFirst_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("newest");  // the number of the file on the first line
        QTest::addColumn<int>("oldest");  // and on the last
        // Without a number 20 lines are printed: 25 down to 25 - 20 + 1 = 6.
        QTest::newRow("20 unless told") << QStringList{"sortwick", "--recent"} << 20 << 25 << 6;
        QTest::newRow("--recent 3") << QStringList{"sortwick", "--recent", "3"} << 3 << 25 << 23;
        QTest::newRow("--recent 1") << QStringList{"sortwick", "--recent", "1"} << 1 << 25 << 25;
        QTest::newRow("--recent=3") << QStringList{"sortwick", "--recent=3"} << 3 << 25 << 23;
        // Asking for 100 of 25 entries is no error and prints them all, down to file1.
        QTest::newRow("more than there are")
            << QStringList{"sortwick", "--recent", "100"} << 25 << 25 << 1;
        // The values of both options stand in one line of arguments: "offscreen" must go to
        // -platform and 2 to --recent.
        QTest::newRow("with Qt's options")
            << QStringList{"sortwick", "-platform", "offscreen", "--recent", "2"} << 2 << 25 << 24;
    }
    void recentPrintsTheNewestFirst() {
        QFETCH(QStringList, arguments);
        QFETCH(int, lines);
        QFETCH(int, newest);
        QFETCH(int, oldest);
        TempDir dir;
        const ScopedUser user(dir);
        std::vector<engine::Operation> operations;
        // Times rise with the number, one second apart, so the order in the journal and the order
        // in time agree.
        for (int i = 1; i <= 25; ++i) {
            operations.push_back(moved("file" + std::to_string(i) + ".txt",
                                       "Texts/file" + std::to_string(i) + ".txt",
                                       1'700'000'000 + i));
        }
        writeJournal(dir, operations);
        const Outcome outcome = run(arguments);
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Done));
        QCOMPARE(outcome.err, QString());
        // Each line ends in a line feed, so the split leaves an empty piece at the end; skipping
        // it makes the size the number of lines.
        const QStringList printed = outcome.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(printed.size(), lines);
        // arg() fills in both places of %1, so for 25 the line must end in file25.txt and
        // Texts/file25.txt. Comparing the end leaves out the time in front, which the loop below
        // checks by its shape.
        QVERIFY2(printed.first().endsWith(
                     QString("moved          file%1.txt \u2192 Texts/file%1.txt").arg(newest)),
                 qPrintable(printed.first()));
        QVERIFY2(printed.last().endsWith(
                     QString("moved          file%1.txt \u2192 Texts/file%1.txt").arg(oldest)),
                 qPrintable(printed.last()));
        for (const QString& line : printed) {
            QVERIFY2(kLocalTime.match(line).hasMatch(), qPrintable(line));
        }
    }

    // The kind fills a column of 15 characters, wide enough for "folder removed" (14) and a space;
    // "moved" is followed by ten spaces. The expected texts spell the padding out, so a longer
    // kind name would change each row.
    void recentNamesEachKind_data() {
        QTest::addColumn<engine::Operation>("operation");
        QTest::addColumn<QString>("shown");  // after the time
        // Builds on moved() and sets the kind. `keptAt` is where the replaced file went; left
        // empty, as in the second "overwrote" row, it is printed as deleted.
        const auto of = [](engine::OperationKind kind, std::string from, std::string to,
                           std::string keptAt = {}) {
            engine::Operation operation = moved(std::move(from), std::move(to), 1'700'000'000);
            operation.kind = kind;
            operation.keptAt = std::move(keptAt);
            return operation;
        };
        using Kind = engine::OperationKind;
        QTest::newRow("moved") << of(Kind::Moved, "Trip/a.pdf", "Misc/a.pdf")
                               << "moved          Trip/a.pdf \u2192 Misc/a.pdf";
        QTest::newRow("renamed") << of(Kind::Renamed, "a.txt", "Texts/a(1).txt")
                                 << "renamed        a.txt \u2192 Texts/a(1).txt";
        QTest::newRow("to ERR") << of(Kind::MovedToErr, "a.txt", "ERR/a.txt")
                                << "moved to ERR   a.txt \u2192 ERR/a.txt";
        QTest::newRow("overwrote, the old file in the trash")
            << of(Kind::Overwritten, "a.txt", "Texts/a.txt", "/root/.local/share/Trash/files/a.txt")
            << "overwrote      a.txt \u2192 Texts/a.txt (the file it replaced went to "
               "/root/.local/share/Trash/files/a.txt)";
        QTest::newRow("overwrote, the old file deleted")
            << of(Kind::Overwritten, "a.txt", "Texts/a.txt")
            << "overwrote      a.txt \u2192 Texts/a.txt (the file it replaced was deleted)";
        // An operation on a folder has one path only, so no arrow is printed: a removed folder is
        // named by `from`, a made one by `to`.
        QTest::newRow("folder removed")
            << of(Kind::FolderRemoved, "Trip", "") << "folder removed Trip";
        QTest::newRow("put back") << of(Kind::PutBack, "Texts/a.txt", "a.txt")
                                  << "put back       Texts/a.txt \u2192 a.txt";
        QTest::newRow("restored") << of(Kind::Restored, "/trash/a.txt", "Texts/a.txt")
                                  << "restored       /trash/a.txt \u2192 Texts/a.txt";
        QTest::newRow("folder made") << of(Kind::FolderMade, "", "Trip") << "folder made    Trip";
        // A name cannot break the line or turn the text around.
        QTest::newRow("a line feed in a name")
            << of(Kind::Moved, "a\nb.txt", "Texts/a\nb.txt")
            << "moved          a\\u{000a}b.txt \u2192 Texts/a\\u{000a}b.txt";
        QTest::newRow("a right-to-left override in a name")
            << of(Kind::Moved, "x\u202Etxt.exe", "Misc/x\u202Etxt.exe")
            << "moved          x\\u{202e}txt.exe \u2192 Misc/x\\u{202e}txt.exe";
        // The counterpart of the two rows above: letters and signs outside ASCII are not escaped
        // as long as they leave the line alone.
        QTest::newRow("other letters pass")
            << of(Kind::Moved, "Straße ✓.txt", "Texts/Straße ✓.txt")
            << "moved          Straße ✓.txt \u2192 Texts/Straße ✓.txt";
    }
    void recentNamesEachKind() {
        QFETCH(engine::Operation, operation);
        QFETCH(QString, shown);
        TempDir dir;
        const ScopedUser user(dir);
        writeJournal(dir, {operation});
        const Outcome outcome = run({"sortwick", "--recent"});
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Done));
        QVERIFY2(kLocalTime.match(outcome.out).hasMatch(), qPrintable(outcome.out));
        // Skips the 21 characters of the time that kLocalTime has just matched: 10 + 1 + 8 + 2.
        // The rest is compared in full with its line feed, so a second line or anything behind the
        // text fails as well.
        QCOMPARE(outcome.out.mid(21), shown + '\n');
    }

    // Having sorted nothing yet is a normal state: status Done and no message. An error is kept
    // for a journal that is there but cannot be read, which the next test covers.
    void recentWithoutAJournalPrintsNothing() {
        TempDir dir;
        const ScopedUser user(dir);
        const Outcome outcome = run({"sortwick", "--recent"});
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Done));
        QCOMPARE(outcome.out, QString());
        QCOMPARE(outcome.err, QString());
    }

    void recentOfAnUnreadableJournalFails_data() {
        QTest::addColumn<QString>("file");     // what is written where, under state/
        QTest::addColumn<bool>("printsRest");  // the good file is still listed
        QTest::addColumn<QString>("err");
        // Named like a file of the journal but with other content. The entry in the good file must
        // still be printed, beside the error.
        QTest::newRow("a file of another format")
            << "sortwick/journal-0000000000.log" << true << "could not be read";
        // A plain file stands where the journal's folder should be, so there is nothing to list at
        // all.
        QTest::newRow("the journal's folder is a file") << "sortwick" << false << "sortwick: ";
    }
    void recentOfAnUnreadableJournalFails() {
        QFETCH(QString, file);
        QFETCH(bool, printsRest);
        QFETCH(QString, err);
        TempDir dir;
        const ScopedUser user(dir);
        // Not in the other row: writing a journal would make state/sortwick a folder, and the file
        // of that name could not be written.
        if (printsRest) {
            writeJournal(dir, {moved("a.txt", "Texts/a.txt", 1'700'000'000)});
        }
        dir.write("state/" + file.toStdString(), "not a journal\n");
        const Outcome outcome = run({"sortwick", "--recent"});
        // Failed even when the readable entries were printed, so a script can tell a partial list
        // from a whole one.
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Failed));
        QVERIFY2(outcome.err.contains(err), qPrintable(outcome.err));
        QCOMPARE(outcome.out.contains("a.txt \u2192 Texts/a.txt"), printsRest);
    }

    // The same lines whether a copy of the program runs (holds the lock and listens) or not,
    // and nothing on disk changes.
    void previewPrintsEachFileThenTheCounts_data() {
        QTest::addColumn<bool>("running");
        QTest::newRow("no copy runs") << false;
        QTest::newRow("a copy runs") << true;
    }
    void previewPrintsEachFileThenTheCounts() {
        QFETCH(bool, running);
        TempDir dir;
        const ScopedUser user(dir);
        // Sends pdf files to Docs. No group is given for zzz, so x.zzz falls to Misc.
        dir.write("home/.config/Sortwick/Settings.ini", "Timer,30\r\npdf,Docs\r\n");
        dir.write("home/Desktop/Sortwick/a.pdf", "a");
        dir.write("home/Desktop/Sortwick/x.zzz", "x");
        dir.write("home/Desktop/Sortwick/Trip/b.pdf", "b");
        // Already where pdf files belong, so it is not listed itself. It takes the place
        // Trip/b.pdf would move to, and that is the one clash counted.
        dir.write("home/Desktop/Sortwick/Docs/b.pdf", "waiting");
        dir.write("home/Desktop/Sortwick/big.iso.part", "");
        // Optional so that lock and listener exist just in the row that wants them. The listener
        // comes second, since its address is derived from the path of the lock.
        std::optional<sortwick::qt::SingleInstance> copy;
        std::optional<sortwick::qt::InstanceMessenger> messenger;
        if (running) {
            copy.emplace();
            QVERIFY(copy->tryAcquire());
            messenger.emplace(sortwick::qt::InstanceMessenger::socketPathFor(copy->lockPath()));
            QVERIFY(messenger->listen());
        }
        // Taken after the lock and the listener are set up, so whatever they put on disk is not
        // blamed on the preview.
        const std::vector<std::string> before = dir.files();

        const Outcome outcome = run({"sortwick", "--preview"});
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Done));
        QCOMPARE(outcome.err, QString());
        QStringList lines = outcome.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 5);
        // a.pdf and x.zzz move, Trip/b.pdf clashes and big.iso.part stays: 2 + 1 + 1 = 4. The
        // counts must be the last line, so they are taken off before sorting.
        QCOMPARE(lines.takeLast(), QString("4 files: 2 to move, 1 would clash, 1 stay"));
        // The order of the files is left open. After sorting, "Trip" comes first because capitals
        // sort before small letters.
        lines.sort();
        QCOMPARE(lines, (QStringList{"Trip/b.pdf \u2192 Docs/b.pdf: would clash with Docs/b.pdf",
                                     "a.pdf \u2192 Docs/a.pdf",
                                     "big.iso.part: stays: in use or still downloading",
                                     "x.zzz \u2192 Misc/x.zzz"}));
        QCOMPARE(dir.files(), before);
        // A real sort of x.zzz would have made Misc, and opening a journal for writing would have
        // made state/sortwick; neither may be there after a preview.
        QVERIFY(!dir.exists("home/Desktop/Sortwick/Misc"));
        QVERIFY(!dir.exists("state/sortwick"));
    }

    // The folders kept tidy beside the drop folder are previewed and listed too, each path
    // beginning with its folder's name; a refused or missing folder line is passed over.
    void previewAndRecentCoverTheAddedFolders() {
        TempDir dir;
        const ScopedUser user(dir);
        const std::string downloads = dir.folder() + "home/Downloads/";
        dir.write("home/.config/Sortwick/Settings.ini", "Timer,30\r\npdf,Docs\r\n");
        // Three lines for the three cases: Downloads is taken, Docs inside the drop folder is
        // refused, and home/Gone does not exist. The last two must not turn into an error, as the
        // empty error output below shows.
        dir.write("home/.config/Sortwick/sortwick.conf",
                  "folder = " + downloads + "\nfolder = " + dir.folder() +
                      "home/Desktop/Sortwick/Docs\nfolder = " + dir.folder() + "home/Gone\n");
        dir.write("home/Desktop/Sortwick/a.pdf", "a");
        dir.write("home/Downloads/r.pdf", "r");
        // In an added folder a sub-folder is left alone, so this file is missing from the lines
        // and from the count. In the drop folder Trip/b.pdf was listed in the test before.
        dir.write("home/Downloads/Mine/c.pdf", "c");  // a sub-folder of the user's own

        Outcome outcome = run({"sortwick", "--preview"});
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Done));
        QCOMPARE(outcome.err, QString());
        QStringList lines = outcome.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.takeLast(), QString("2 files: 2 to move, 0 would clash, 0 stay"));
        // Not sorted first, unlike in the test before: the drop folder comes ahead of the added
        // ones.
        QCOMPARE(lines, (QStringList{"Sortwick/a.pdf \u2192 Sortwick/Docs/a.pdf",
                                     "Downloads/r.pdf \u2192 Downloads/Docs/r.pdf"}));

        writeJournal(dir, {moved("a.pdf", "Docs/a.pdf", 1'700'000'001)});
        const std::unique_ptr<sortwick::platform::FileSystem> fs =
            sortwick::platform::makeNativeFileSystem();
        engine::Journal journal(*fs);
        // An added folder has a journal of its own, at a path derived from the program's journal
        // folder and the folder's path. Its entries hold paths relative to that folder; --recent
        // puts "Downloads/" in front when it prints them.
        const std::string added = sortwick::app::addedFolderJournal(journalIn(dir), downloads);
        dir.mkdir("state/sortwick/folders");
        QVERIFY(journal.open(added));
        engine::Operation later = moved("r.pdf", "Docs/r.pdf", 1'700'000'002);
        // A later pass and a time one second after the drop folder's entry. The two journals have
        // to be merged by age, so the Downloads line is printed first.
        later.pass = 2;
        journal.append(later);
        journal.sync();
        outcome = run({"sortwick", "--recent"});
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Done));
        QCOMPARE(outcome.err, QString());
        lines = outcome.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].endsWith("moved          Downloads/r.pdf \u2192 Downloads/Docs/r.pdf"),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].endsWith("moved          Sortwick/a.pdf \u2192 Sortwick/Docs/a.pdf"),
                 qPrintable(lines[1]));
    }

    void previewWithoutTheDropFolderOrTheSettingsSaysSo_data() {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("err");
        QTest::newRow("no drop folder") << ""
                                        << "sortwick: the drop folder ";
        QTest::newRow("settings unreadable") << "settings"
                                             << "sortwick: cannot read ";
    }
    void previewWithoutTheDropFolderOrTheSettingsSaysSo() {
        QFETCH(QString, setUp);
        QFETCH(QString, err);
        TempDir dir;
        const ScopedUser user(dir);
        if (setUp == "settings") {
            dir.write("home/Desktop/Sortwick/a.pdf", "a");
            // A folder in place of the settings file is there but cannot be read as a file. That
            // does not depend on permissions, which would not stop a test run as root.
            dir.mkdir("home/.config/Sortwick/Settings.ini");
        }
        const Outcome outcome = run({"sortwick", "--preview"});
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Failed));
        QCOMPARE(outcome.out, QString());
        QVERIFY2(outcome.err.startsWith(err), qPrintable(outcome.err));
        // The message has to name the path at fault, so that the user can find it: the drop folder
        // in one row, the settings file in the other.
        QVERIFY2(outcome.err.contains(setUp.isEmpty()
                                          ? pathOf(dir, "home/Desktop/Sortwick/")
                                          : pathOf(dir, "home/.config/Sortwick/Settings.ini")),
                 qPrintable(outcome.err));
        // The folder exists just where the test made it. A preview must not create a missing drop
        // folder.
        QCOMPARE(dir.exists("home/Desktop/Sortwick"), setUp == "settings");
        QVERIFY(!dir.exists("home/Desktop/Sortwick/Misc"));
    }

    void undoLastWithoutARunningCopy_data() {
        QTest::addColumn<QString>("change");  // what happens between the sort and the undo
        QTest::addColumn<std::optional<CommandLineStatus>>("status");
        QTest::addColumn<QString>("out");   // what the output starts with
        QTest::addColumn<QString>("left");  // the report's line of the file left, if any
        QTest::newRow("all back") << "" << std::optional(CommandLineStatus::Done)
                                  << "Put back 3 files.\n"
                                  << "";
        QTest::newRow("its folder emptied, removed by the pass after")
            << "next pass" << std::optional(CommandLineStatus::Done) << "Put back 3 files.\n"
            << "";
        // A file left behind makes the status Failed although the other two went back. The report
        // gives the reasons with their counts first and then the single files.
        QTest::newRow("a file changed since")
            << "edit" << std::optional(CommandLineStatus::Failed)
            << "Put back 2 files.\n\n1 could not be put back and stay where they are:\n- 1 "
               "changed since the sort\n\nLeft where they are:\n"
            << "  Texts/a.txt \u2192 a.txt: changed since the sort\n";
        QTest::newRow("its old place is taken")
            << "take" << std::optional(CommandLineStatus::Failed)
            << "Put back 2 files.\n\n1 could not be put back and stay where they are:\n- 1 "
               "their old place is taken by another file\n\nLeft where they are:\n"
            << "  Texts/a.txt \u2192 a.txt: its old place is taken by another file\n";
    }
    void undoLastWithoutARunningCopy() {
        QFETCH(QString, change);
        QFETCH(std::optional<CommandLineStatus>, status);
        QFETCH(QString, out);
        QFETCH(QString, left);
        TempDir dir;
        const ScopedUser user(dir);
        // The groups of sortAndJournal() send a.txt and Trip/c.txt to Texts and b.pdf to Misc:
        // three files in one pass, of which each row disturbs at most a.txt.
        dir.write("home/Desktop/Sortwick/a.txt", "a");
        dir.write("home/Desktop/Sortwick/b.pdf", "b");
        dir.write("home/Desktop/Sortwick/Trip/c.txt", "c");
        if (change == "next pass") {
            // An unfinished download stays where it is, so the first pass cannot remove Trip as
            // empty.
            dir.write("home/Desktop/Sortwick/Trip/d.part", "");  // a download keeps Trip
        }
        sortAndJournal(dir);
        QVERIFY(dir.exists("home/Desktop/Sortwick/Texts/a.txt"));
        if (change == "next pass") {
            // Now Trip is empty, and the second pass has one thing to journal: its removal. The
            // undo must go past that pass to the one that moved files.
            std::filesystem::remove(dir.path() / "home/Desktop/Sortwick/Trip/d.part");
            sortAndJournal(dir);  // it only removes the emptied Trip: no sort of its own
            QVERIFY(!dir.exists("home/Desktop/Sortwick/Trip"));
        } else if (change == "edit") {
            // Longer than before, so the file differs in size too and not just in its time.
            dir.write("home/Desktop/Sortwick/Texts/a.txt", "a, longer now");
        } else if (change == "take") {
            dir.write("home/Desktop/Sortwick/a.txt", "another a");
        }

        const Outcome outcome = run({"sortwick", "--undo-last"});
        QCOMPARE(outcome.status, status);
        QVERIFY2(outcome.out.startsWith(out), qPrintable(outcome.out));
        QVERIFY2(left.isEmpty() ? !outcome.out.contains("could not") : outcome.out.contains(left),
                 qPrintable(outcome.out));
        QVERIFY2(outcome.out.contains("When Sortwick starts, it leaves these files where they are"),
                 qPrintable(outcome.out));
        QCOMPARE(dir.read("home/Desktop/Sortwick/b.pdf"), std::string("b"));
        // In the row "next pass" Trip was gone before the undo, as checked above, so the undo had
        // to make the folder again to put c.txt back.
        QCOMPARE(dir.read("home/Desktop/Sortwick/Trip/c.txt"), std::string("c"));
        QVERIFY(!dir.exists("home/Desktop/Sortwick/Misc/b.pdf"));
        if (change.isEmpty() || change == "next pass") {
            QCOMPARE(dir.read("home/Desktop/Sortwick/a.txt"), std::string("a"));
            QVERIFY(!dir.exists("home/Desktop/Sortwick/Texts/a.txt"));
        } else if (change == "take") {
            // Nothing is replaced: the file stays where the sort put it.
            QCOMPARE(dir.read("home/Desktop/Sortwick/a.txt"), std::string("another a"));
            QCOMPARE(dir.read("home/Desktop/Sortwick/Texts/a.txt"), std::string("a"));
        } else {
            QVERIFY(!dir.exists("home/Desktop/Sortwick/a.txt"));
            QCOMPARE(dir.read("home/Desktop/Sortwick/Texts/a.txt"), std::string("a, longer now"));
        }

        // The undo is in the journal: the pass counts as undone, and its steps are listed.
        const Outcome again = run({"sortwick", "--undo-last"});
        // Also in the rows where a file was left behind: a sort undone as far as possible is
        // finished with and not tried again. An undo that was interrupted is treated differently,
        // as the next test shows.
        QCOMPARE(again.status, std::optional(CommandLineStatus::Done));
        QCOMPARE(again.out, QString("Nothing to undo.\n"));
        const Outcome recent = run({"sortwick", "--recent", "1"});
        QVERIFY2(recent.out.contains("put back ") || recent.out.contains("folder made "),
                 qPrintable(recent.out));
    }

    // An undo killed after one file went back left its mark of begin: --undo-last takes up
    // the rest of that sort and says so.
    void undoLastTakesUpAnInterruptedUndo() {
        TempDir dir;
        const ScopedUser user(dir);
        dir.write("home/Desktop/Sortwick/a.txt", "a");
        dir.write("home/Desktop/Sortwick/b.txt", "b");
        sortAndJournal(dir);
        QVERIFY(dir.exists("home/Desktop/Sortwick/Texts/b.txt"));
        {
            // The block ends the reader and the journal before run() opens the journal itself.
            const std::unique_ptr<sortwick::platform::FileSystem> fs =
                sortwick::platform::makeNativeFileSystem();
            engine::JournalReader reader(*fs);
            QVERIFY(reader.open(journalIn(dir)));
            engine::Operation back;
            // Finds the entry the sort wrote for b.txt, as its pass number is needed: the mark and
            // the step below have to name the same sort.
            for (std::size_t i = 0; i < reader.size(); ++i) {
                if (reader.at(i).to == "Texts/b.txt") {
                    back = reader.at(i);
                }
            }
            // Without a match `back` would be an empty operation, and the journal written below
            // would describe some other state than the one meant.
            QCOMPARE(back.to, std::string("Texts/b.txt"));
            QVERIFY(QFile::rename(pathOf(dir, "home/Desktop/Sortwick/Texts/b.txt"),
                                  pathOf(dir, "home/Desktop/Sortwick/b.txt")));
            engine::Journal journal(*fs);
            QVERIFY(journal.open(journalIn(dir)));
            // The mark of begin comes before the step, as in an undo that was under way, and no
            // mark of an end follows. That is what tells an interrupted undo from a finished one.
            journal.appendUndoMark(back.pass, engine::UndoMark::Begun);
            back.kind = engine::OperationKind::PutBack;
            // A step back is the move turned round: from Texts/b.txt to b.txt, under the pass of
            // the sort it undoes.
            std::swap(back.from, back.to);
            journal.append(back);
        }
        // --recent shows the sort as undone in part on its own two lines, not on the step.
        const QStringList before =
            run({"sortwick", "--recent"}).out.split('\n', Qt::SkipEmptyParts);
        // Two moves and one step back. The newest comes first, so before[0] is the step and the
        // other two are the lines of the sort.
        QCOMPARE(before.size(), 3);
        QVERIFY2(!before[0].contains("partly"), qPrintable(before[0]));
        for (const QString& line : {before[1], before[2]}) {
            QVERIFY2(line.endsWith(" (partly undone: 1 of 2 put back)"), qPrintable(line));
        }

        const Outcome outcome = run({"sortwick", "--undo-last"});
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Done));
        // The message goes on with the time of the sort, which depends on the time zone, so it is
        // compared in two pieces around it.
        QVERIFY2(outcome.out.startsWith("The undo of the sort at "), qPrintable(outcome.out));
        // In the words the window uses for the same undo.
        QVERIFY2(outcome.out.contains("had been interrupted; this one took up the remaining 1 "
                                      "file.\n\nPut back 1 file.\n"),
                 qPrintable(outcome.out));
        QCOMPARE(dir.read("home/Desktop/Sortwick/a.txt"), std::string("a"));
        QCOMPARE(dir.read("home/Desktop/Sortwick/b.txt"), std::string("b"));
        QCOMPARE(run({"sortwick", "--undo-last"}).out, QString("Nothing to undo.\n"));
        QVERIFY(!run({"sortwick", "--recent"}).out.contains("partly"));
    }

    void undoLastWithNothingToUndoTouchesNothing() {
        TempDir dir;
        const ScopedUser user(dir);
        const Outcome outcome = run({"sortwick", "--undo-last"});
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Done));
        QCOMPARE(outcome.out, QString("Nothing to undo.\n"));
        QVERIFY(!dir.exists("home/Desktop/Sortwick"));
        // Looks for files only: whether the folder itself was made is left open. A folder that
        // does not exist gives an empty list as well.
        QCOMPARE(QDir(pathOf(dir, "state/sortwick")).entryList(QDir::Files), QStringList());
    }

    void undoLastWithTheDropFolderRenamedMakesNothing() {
        TempDir dir;
        const ScopedUser user(dir);
        dir.write("home/Desktop/Sortwick/a.txt", "a");
        sortAndJournal(dir);
        // The files are still there under another name, so the undo has to stop and name the
        // folder it looked for. Making a new, empty Sortwick would hide what happened.
        QVERIFY(QDir().rename(pathOf(dir, "home/Desktop/Sortwick"),
                              pathOf(dir, "home/Desktop/Sorted")));
        const Outcome outcome = run({"sortwick", "--undo-last"});
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Failed));
        QVERIFY2(outcome.err.contains("the drop folder " + pathOf(dir, "home/Desktop/Sortwick/") +
                                      " is not there"),
                 qPrintable(outcome.err));
        QVERIFY(!dir.exists("home/Desktop/Sortwick"));
        QCOMPARE(dir.read("home/Desktop/Sorted/Texts/a.txt"), std::string("a"));
    }

    void undoLastAsksTheRunningCopy_data() {
        QTest::addColumn<bool>("taken");  // the running copy takes the undo up
        QTest::addColumn<std::optional<CommandLineStatus>>("status");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("taken up") << true << std::optional(CommandLineStatus::Done)
                                  << "Asked the running Sortwick to undo its last sort; it shows "
                                     "what it put back.\n"
                                  << "";
        // The other copy answers but declines. That is a failure of this command, with another
        // message than when no answer comes at all.
        QTest::newRow("an undo runs there already")
            << false << std::optional(CommandLineStatus::Failed) << ""
            << "sortwick: the running Sortwick is undoing a sort already; nothing more was "
               "undone.\n";
    }
    void undoLastAsksTheRunningCopy() {
        QFETCH(bool, taken);
        QFETCH(std::optional<CommandLineStatus>, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        TempDir dir;
        const ScopedUser user(dir);
        dir.write("home/Desktop/Sortwick/a.txt", "a");
        sortAndJournal(dir);
        // This test is the copy that runs: it holds the lock and listens beside it.
        sortwick::qt::SingleInstance running;
        QVERIFY(running.tryAcquire());
        sortwick::qt::InstanceMessenger messenger(
            sortwick::qt::InstanceMessenger::socketPathFor(running.lockPath()));
        int undo = 0;
        // The return value is the answer the asking command gets: true gives the row "taken up",
        // false the other. The counter shows that one command leads to exactly one request.
        messenger.setUndoHandler([&undo, taken] {
            ++undo;
            return taken;
        });
        // A request to undo must not also count as a request to show the window, which is what the
        // spy would record.
        QSignalSpy show(&messenger, &sortwick::qt::InstanceMessenger::showRequested);
        QVERIFY(messenger.listen());
        // The command waits for an answer that can be given only while this thread handles its
        // events, so it has to run on another thread. The launch policy is needed: a deferred call
        // would not start until get(), and the wait below would never see it ready.
        std::future<Outcome> second = std::async(std::launch::async, [] {
            return run({"sortwick", "--undo-last"});
        });
        // Handles events while it waits, which lets the messenger answer, and asks the future
        // without blocking. After 10 seconds the test fails instead of hanging.
        QVERIFY(QTest::qWaitFor(
            [&second] {
                return second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            10000));
        const Outcome outcome = second.get();
        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.out, out);
        QCOMPARE(outcome.err, err);
        QCOMPARE(undo, 1);
        QCOMPARE(show.size(), 0);
        // The second start itself moved nothing: the running copy does the undo.
        QVERIFY(dir.exists("home/Desktop/Sortwick/Texts/a.txt"));
    }

    // A `--undo-last` that runs without a copy of the program holds the instance lock and
    // the undo lock; a second one meanwhile says so and undoes nothing.
    void undoLastWhileAnotherRunsUndoesNothingMore() {
        TempDir dir;
        const ScopedUser user(dir);
        dir.write("home/Desktop/Sortwick/a.txt", "a");
        sortAndJournal(dir);
        // Held in an optional so that it can be let go in the middle of the test, as if the first
        // command had ended.
        std::optional<sortwick::qt::SingleInstance> first(std::in_place);
        QVERIFY(first->tryAcquire());
        // Nobody listens here, so the instance lock alone would give the message that the running
        // copy did not answer. The undo lock beside it is what shows that the holder is another
        // --undo-last.
        QLockFile firstUndo(sortwick::qt::undoLockPathFor(first->lockPath()));
        QVERIFY(firstUndo.tryLock(0));
        const Outcome outcome = run({"sortwick", "--undo-last"});
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Failed));
        QCOMPARE(outcome.err, QString("sortwick: another 'sortwick --undo-last' is undoing the "
                                      "last sort now; nothing more was undone.\n"));
        QVERIFY(dir.exists("home/Desktop/Sortwick/Texts/a.txt"));
        // Once it has ended, the next one undoes.
        firstUndo.unlock();
        first.reset();
        QCOMPARE(run({"sortwick", "--undo-last"}).status, std::optional(CommandLineStatus::Done));
        QCOMPARE(dir.read("home/Desktop/Sortwick/a.txt"), std::string("a"));
    }

    // The lock is held but nobody listens. The command must not then undo by itself, because the
    // copy holding the lock may be working on the same files; it fails and leaves them.
    void undoLastFailsWhenTheRunningCopyDoesNotAnswer() {
        TempDir dir;
        const ScopedUser user(dir);
        dir.write("home/Desktop/Sortwick/a.txt", "a");
        sortAndJournal(dir);
        sortwick::qt::SingleInstance running;
        QVERIFY(running.tryAcquire());
        const Outcome outcome = run({"sortwick", "--undo-last"});
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Failed));
        QVERIFY2(outcome.err.contains("did not answer"), qPrintable(outcome.err));
        QVERIFY(dir.exists("home/Desktop/Sortwick/Texts/a.txt"));
    }

    // A lock folder another user could have made (here: open to others) is neither used to
    // ask a copy that may not be ours, nor passed over to undo here beside a copy that runs.
    void undoLastRefusesALockFolderOthersCouldHaveMade() {
        TempDir dir;
        const ScopedUser user(dir);
        dir.write("home/Desktop/Sortwick/a.txt", "a");
        sortAndJournal(dir);
        dir.mkdir("runtime/sortwick");
        // The digits are hexadecimal, as Qt's flags are: one each for owner, user, group and
        // others, where 7 stands for reading, writing and entering. The folder is thus open to
        // everyone.
        QVERIFY(QFile::setPermissions(pathOf(dir, "runtime/sortwick"), QFile::Permissions(0x7777)));
        // Set after the sort and in force until the test ends. It takes the place of the missing
        // value from ScopedUser, so the lock is now looked for in runtime/sortwick.
        const ScopedEnv runtime("XDG_RUNTIME_DIR", pathOf(dir, "runtime"));
        const Outcome outcome = run({"sortwick", "--undo-last"});
        QCOMPARE(outcome.status, std::optional(CommandLineStatus::Failed));
        QCOMPARE(outcome.out, QString());
        QVERIFY2(outcome.err.contains(pathOf(dir, "runtime/sortwick")), qPrintable(outcome.err));
        QVERIFY(dir.exists("home/Desktop/Sortwick/Texts/a.txt"));
        // The folder is refused before anything is put into it, the lock included.
        QVERIFY(!dir.exists("runtime/sortwick/instance.lock"));
    }

    // Scripts see these numbers as the exit status, so they are pinned here: reordering the
    // enumeration would change them without any other test noticing, since those compare by name.
    void theStatusesAreTheUsualExitCodes() {
        QCOMPARE(static_cast<int>(CommandLineStatus::Done), 0);
        QCOMPARE(static_cast<int>(CommandLineStatus::Failed), 1);
        QCOMPARE(static_cast<int>(CommandLineStatus::UsageError), 2);
    }
};

// Starts a QCoreApplication and no window system, so the tests run without a display. Its event
// handling is all that the messenger and qWaitFor() need.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
