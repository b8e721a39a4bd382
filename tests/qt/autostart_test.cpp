/*
 * Tests the desktop entry that starts the program at login: the text written into it, and
 * switching it on and off on disk. The text is checked without touching files, through the static
 * function; the rest runs in temporary folders and compares the files left behind. A returned
 * optional text is a failure message, so nullopt means success. The last test redirects the home
 * and configuration folders through the environment before it asks for the program's own entry.
 */
#include "autostart.h"

#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <optional>

#include "scoped_env.h"
#include "temp_dir.h"

using sortwick::qt::Autostart;
using sortwick::test::ScopedEnv;
using sortwick::test::TempDir;

namespace {

QString pathOf(const TempDir& dir) { return QString::fromStdString(dir.path().string()); }

// A file that cannot be opened reads as an empty string, so a missing entry shows up as a failed
// comparison with the expected text.
QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class AutostartTest : public QObject {
    Q_OBJECT

private slots:
    // The Exec key as a desktop-entry reader takes it apart: the quoted argument's
    // escapes (\" \` \$ \\), inside the string escape of the value (\\ for one backslash),
    // and %% for a literal percent sign.
    void execQuotesThePathAsOneArgument_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("exec");  // empty: no entry can carry the path
        QTest::newRow("plain") << "/usr/bin/sortwick"
                               << "Exec=\"/usr/bin/sortwick\"";
        QTest::newRow("spaces") << "/opt/my apps/sortwick"
                                << "Exec=\"/opt/my apps/sortwick\"";
        // Two layers of escaping apply: the quoted argument turns \" out of the quote, and the
        // value's string escape then doubles the backslash. The file therefore holds a\\"b, which
        // the C++ literal spells with further escapes.
        QTest::newRow("double quote") << "/opt/a\"b/sortwick"
                                      << "Exec=\"/opt/a\\\\\"b/sortwick\"";
        QTest::newRow("dollar") << "/opt/$HOME/sortwick"
                                << "Exec=\"/opt/\\\\$HOME/sortwick\"";
        QTest::newRow("backquote") << "/opt/`id`/sortwick"
                                   << "Exec=\"/opt/\\\\`id\\\\`/sortwick\"";
        // One backslash becomes two for the quoted argument and four for the string value, so the
        // file holds four and the literal eight.
        QTest::newRow("backslash") << "/opt/a\\b/sortwick"
                                   << "Exec=\"/opt/a\\\\\\\\b/sortwick\"";
        // A lone %f in an Exec value is a field code that a launcher replaces, so the percent sign
        // has to be doubled to stay part of the path.
        QTest::newRow("percent: no field code") << "/opt/100%f/sortwick"
                                                << "Exec=\"/opt/100%%f/sortwick\"";
        QTest::newRow("semicolon and ampersand") << "/opt/a;b&c/sortwick"
                                                 << "Exec=\"/opt/a;b&c/sortwick\"";
        QTest::newRow("non-ASCII") << "/home/jürgen/bin/sortwick"
                                   << "Exec=\"/home/jürgen/bin/sortwick\"";
        // Written as it is, the path would end the Exec line and begin a second key, X-Evil. No
        // entry is made at all.
        QTest::newRow("line break") << "/opt/a\nX-Evil=1/sortwick"
                                    << "";
        QTest::newRow("carriage return") << "/opt/a\r/sortwick"
                                         << "";
        QTest::newRow("tab") << "/opt/a\t/sortwick"
                             << "";
    }
    void execQuotesThePathAsOneArgument() {
        QFETCH(QString, program);
        QFETCH(QString, exec);
        const std::optional<QString> text = Autostart::entryText(program);
        QCOMPARE(text.has_value(), !exec.isEmpty());
        if (!text) {
            return;
        }
        // Dropping empty parts removes the piece after the final line break, which would otherwise
        // fail the key check below.
        const QStringList lines = text->split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.first(), QString("[Desktop Entry]"));
        QVERIFY(lines.contains("Type=Application"));
        QVERIFY(lines.contains("Terminal=false"));
        // Compares the whole filtered list, so a second Exec line fails as surely as a wrong one.
        QCOMPARE(lines.filter(QRegularExpression("^Exec=")), QStringList{exec});
        // Every line is a key and its value; the path adds none.
        for (const QString& line : lines.mid(1)) {
            QVERIFY2(line.contains('='), qPrintable(line));
        }
    }

    void writeMakesTheFolderAndRemoveLeavesIt() {
        TempDir dir;
        // Neither "config" nor "autostart" exists yet, so enabling has to create both levels.
        const Autostart entry(pathOf(dir) + "/config/autostart", "/usr/bin/sortwick");
        QCOMPARE(entry.entryPath(),
                 pathOf(dir) + "/config/autostart/io.github.sortwick.Sortwick.desktop");
        QVERIFY(!entry.isEnabled());
        QCOMPARE(entry.setEnabled(true), std::nullopt);
        QVERIFY(entry.isEnabled());
        QCOMPARE(read(entry.entryPath()), *Autostart::entryText("/usr/bin/sortwick"));
        // Writing again replaces the entry whole.
        QCOMPARE(entry.setEnabled(true), std::nullopt);
        // The list holds the entry alone, so writing it twice leaves no temporary or backup file
        // beside it.
        QCOMPARE(dir.files(),
                 std::vector<std::string>{"config/autostart/io.github.sortwick.Sortwick.desktop"});
        QCOMPARE(entry.setEnabled(false), std::nullopt);
        QVERIFY(!entry.isEnabled());
        // The autostart folder is shared with other programs' entries, so disabling takes away the
        // file and keeps the folder.
        QVERIFY(QFileInfo(pathOf(dir) + "/config/autostart").isDir());
        // Removing what is not there is no failure.
        QCOMPARE(entry.setEnabled(false), std::nullopt);
    }

    void aPathNoEntryCanCarryIsToldAndKeepsTheEntry() {
        TempDir dir;
        // An older entry is in place beforehand to show that a refused path neither empties nor
        // replaces it. The check has to come before the file is opened for writing.
        dir.write("autostart/io.github.sortwick.Sortwick.desktop", "[Desktop Entry]\nold\n");
        const Autostart entry(pathOf(dir) + "/autostart", "/opt/a\nb/sortwick");
        const std::optional<QString> failure = entry.setEnabled(true);
        QVERIFY(failure);
        QVERIFY2(failure->contains("cannot be written into an autostart entry"),
                 qPrintable(*failure));
        QCOMPARE(dir.read("autostart/io.github.sortwick.Sortwick.desktop"),
                 std::string("[Desktop Entry]\nold\n"));
        QCOMPARE(dir.files(),
                 std::vector<std::string>{"autostart/io.github.sortwick.Sortwick.desktop"});
    }

    void theUsersFolderFollowsTheConfigHome_data() {
        QTest::addColumn<bool>("configHomeSet");
        QTest::addColumn<QString>("relative");
        QTest::newRow("XDG_CONFIG_HOME") << true << "/config/autostart";
        QTest::newRow("default: ~/.config") << false << "/home/.config/autostart";
    }
    void theUsersFolderFollowsTheConfigHome() {
        QFETCH(bool, configHomeSet);
        QFETCH(QString, relative);
        TempDir dir;
        dir.mkdir("home");
        // HOME is redirected in both rows, so the default folder resolves inside the temporary one
        // and the real user's entry stays untouched. Both variables must be set before
        // defaultFolder() and forThisProgram() are called, and stay set until the test ends.
        const ScopedEnv home("HOME", pathOf(dir) + "/home");
        const ScopedEnv config("XDG_CONFIG_HOME", configHomeSet
                                                      ? std::optional(pathOf(dir) + "/config")
                                                      : std::nullopt);
        QCOMPARE(Autostart::defaultFolder(), pathOf(dir) + relative);
        const Autostart mine = Autostart::forThisProgram();
        QCOMPARE(mine.entryPath(), pathOf(dir) + relative + "/io.github.sortwick.Sortwick.desktop");
        QVERIFY(!mine.isEnabled());
        // The entry starts this very program file.
        QCOMPARE(mine.setEnabled(true), std::nullopt);
        // The surrounding line breaks make this match a whole line. The path is compared
        // unescaped, so the test program has to lie in a folder whose name needs no escaping.
        QVERIFY(read(mine.entryPath())
                    .contains("\nExec=\"" + QCoreApplication::applicationFilePath() + "\"\n"));
    }
};

// Only a core application is needed: it provides applicationFilePath(), and no display has to be
// present.
QTEST_GUILESS_MAIN(AutostartTest)
#include "autostart_test.moc"
