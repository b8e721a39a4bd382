#pragma once

#include <QStringList>
#include <optional>

class QTextStream;

namespace sortwick::qt {

// Exit statuses of a start that does not run the program.
enum class CommandLineStatus : int {
    Done = 0,
    // --recent: the journal, or a file of it, could not be read. --undo-last: a file of the
    // last sort could not be put back, or the undo could not be done or asked for at all.
    Failed = 1,
    UsageError = 2,
};

// How many operations --recent prints when no number follows it.
constexpr int kRecentDefaultCount = 20;

// Reads the program's arguments (`arguments[0]` is the program) before any display is
// opened, and carries out the commands that need none. Returns nothing when the program is
// to run. Otherwise it has written its output to `out` and its errors to `err` (a usage
// error as one line with a hint at --help), and returns the status to end with:
// - --help, --version: Done.
// - --recent [N]: prints the newest N operations of the journal in the default journal
//   folder, newest first, one a line (local time, kind, paths inside the drop folder); no
//   journal prints nothing. Done, or Failed when the journal or one of its files cannot be
//   read (what could be read is printed all the same). Reads only.
// - --undo-last: one at a time: while another --undo-last runs (it holds the lock at
//   undoLockPathFor), or the running copy undoes a sort already, says so and returns Failed,
//   undoing nothing more. When a copy of the program runs, asks it to undo its last sort
//   (that copy shows the outcome) and returns Done once it took the request up, Failed when
//   it did not answer. When none runs, takes the single-instance lock for the time of the undo,
//   puts back the files of the last pass of the journal that is not undone yet (in the drop folder
//   of the user's desktop, moving only files unchanged since, to names that are free), keeps the
//   undo's steps in the journal, prints what came back and what could not and why; Done when
//   nothing was left behind (or there was nothing to undo), Failed otherwise. A drop folder that is
//   not there is said and not made (Failed).
// - --preview: prints, for every waiting file in the drop folder of the user's desktop, where
//   the next normal pass would put it ("from → to") or why it stays, one a line in the order
//   that pass would take them, then the counts; the groups come from Settings.ini and the files
//   undos put back from the journal. Done; Failed (said on `err`) when there is no desktop or
//   drop folder, or Settings.ini cannot be read. Reads only, whether a copy runs or not: makes
//   no folder or file, moves nothing.
// - UsageError for an unknown option, an argument other than --recent's number, a number
//   that is not a whole number above 0, or two of --recent, --undo-last and --preview.
// Qt's own window options (-style, -platform, -display...) are accepted and left for
// QApplication. Needs a QCoreApplication for the program's name and version.
std::optional<CommandLineStatus> readCommandLine(const QStringList& arguments, QTextStream& out,
                                                 QTextStream& err);

// The lock a `--undo-last` holds while it runs, beside the single-instance lock `lockPath`.
QString undoLockPathFor(const QString& lockPath);

}  // namespace sortwick::qt
