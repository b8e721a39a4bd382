#include "command_line.h"

#include <QTextStream>
#include <QtTest>
#include <optional>

using sortwick::qt::CommandLineStatus;
using sortwick::qt::readCommandLine;

Q_DECLARE_METATYPE(std::optional<CommandLineStatus>)

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QCoreApplication::setApplicationName("Sortwick");
        QCoreApplication::setApplicationVersion("1.2.3");
    }

    void argumentsDecideWhetherTheProgramRuns_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<CommandLineStatus>>("status");
        QTest::addColumn<QString>("out");  // what the output starts with
        QTest::addColumn<QString>("err");  // what the error output starts with
        const std::optional<CommandLineStatus> run;
        const std::optional done(CommandLineStatus::Done);
        const std::optional usage(CommandLineStatus::UsageError);
        const QString hint = "Try 'sortwick --help' for more information.\n";
        QTest::newRow("nothing: runs") << QStringList{"sortwick"} << run << ""
                                       << "";
        QTest::newRow("--help") << QStringList{"sortwick", "--help"} << done << "Usage: "
                                << "";
        QTest::newRow("-h") << QStringList{"sortwick", "-h"} << done << "Usage: "
                            << "";
        QTest::newRow("--version")
            << QStringList{"sortwick", "--version"} << done << "Sortwick 1.2.3\n"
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
        QTest::newRow("help after a wrong option")
            << QStringList{"sortwick", "--bogus", "--help"} << usage << ""
            << "sortwick: Unknown option 'bogus'.\n" + hint;
        // Qt's own window options are left for QApplication.
        QTest::newRow("-style fusion") << QStringList{"sortwick", "-style", "fusion"} << run << ""
                                       << "";
        QTest::newRow("-platform offscreen -reverse")
            << QStringList{"sortwick", "-platform", "offscreen", "-reverse"} << run << ""
            << "";
        QTest::newRow("--display=:1") << QStringList{"sortwick", "--display=:1"} << run << ""
                                      << "";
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
        QVERIFY2(out.isEmpty() ? outText.isEmpty() : outText.startsWith(out), qPrintable(outText));
        QVERIFY2(err.isEmpty() ? errText.isEmpty() : errText.startsWith(err), qPrintable(errText));
    }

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
        QVERIFY(outText.contains("sorted by file extension"));
        QVERIFY2(!outText.contains("-style") && !outText.contains("-platform"),
                 qPrintable(outText));
    }

    void theStatusesAreTheUsualExitCodes() {
        QCOMPARE(static_cast<int>(CommandLineStatus::Done), 0);
        QCOMPARE(static_cast<int>(CommandLineStatus::UsageError), 2);
    }
};

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command_line_test.moc"
