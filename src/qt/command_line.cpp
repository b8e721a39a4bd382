#include "command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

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

}  // namespace

std::optional<CommandLineStatus> readCommandLine(const QStringList& arguments, QTextStream& out,
                                                 QTextStream& err) {
    QCommandLineParser parser;
    // Qt's own options are words after a single dash ("-style fusion").
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "Keeps the folder \"Sortwick\" on your desktop sorted by file extension.\n"
        "Starts hidden in the notification area; a second start shows the window of the "
        "copy that runs."));
    parser.addHelpOption();
    parser.addVersionOption();
    addQtOptions(parser);

    const QString program =
        arguments.isEmpty() ? QStringLiteral("sortwick") : QFileInfo(arguments.first()).fileName();
    if (!parser.parse(arguments)) {
        err << program << ": " << parser.errorText() << '\n'
            << QCoreApplication::translate("CommandLine", "Try '%1 --help' for more information.")
                   .arg(program)
            << '\n';
        return CommandLineStatus::UsageError;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return CommandLineStatus::Done;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
            << '\n';
        return CommandLineStatus::Done;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << program << ": "
            << QCoreApplication::translate("CommandLine", "unexpected argument '%1'.")
                   .arg(parser.positionalArguments().first())
            << '\n'
            << QCoreApplication::translate("CommandLine", "Try '%1 --help' for more information.")
                   .arg(program)
            << '\n';
        return CommandLineStatus::UsageError;
    }
    return std::nullopt;
}

}  // namespace sortwick::qt
