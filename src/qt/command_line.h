#pragma once

#include <QStringList>
#include <optional>

class QTextStream;

namespace sortwick::qt {

// Exit statuses of a start that does not run the program.
enum class CommandLineStatus : int { Done = 0, UsageError = 2 };

// Reads the program's arguments (`arguments[0]` is the program) before any display is
// opened. Returns nothing when the program is to run. Otherwise it has written the help or
// the version to `out`, or a one-line error with a hint at --help to `err`, and returns the
// status to end with: Done for --help and --version, UsageError for an unknown option or an
// argument. Qt's own window options (-style, -platform, -display...) are accepted and left
// for QApplication. Needs a QCoreApplication for the program's name and version.
std::optional<CommandLineStatus> readCommandLine(const QStringList& arguments, QTextStream& out,
                                                 QTextStream& err);

}  // namespace sortwick::qt
