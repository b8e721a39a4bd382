/*
 * Checks how a start explains that it has no display, and how Qt's messages are kept in order
 * while one opens. The first test is driven by a table: a row gives three environment values and
 * an argument list, displayFailure() reads both, and the result must agree with the row's "named"
 * flag. The second puts its own message handler in place before it creates a DisplayOpening,
 * because the held messages go to the handler that was installed earlier, and only once that
 * object is destroyed.
 */
#include "startup.h"

#include <QtTest>
#include <optional>

#include "scoped_env.h"

using sortwick::test::ScopedEnv;

// Lets the optional string be a column of the test table, so that a row can tell a missing value
// from an empty one.
Q_DECLARE_METATYPE(std::optional<QString>)

// What a start without a way to the window system says: no display at all when nothing
// names one, else that the one named could not be opened.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void aDisplayIsNamedByTheEnvironmentOrTheArguments_data() {
        QTest::addColumn<std::optional<QString>>("display");
        QTest::addColumn<std::optional<QString>>("wayland");
        QTest::addColumn<std::optional<QString>>("platform");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("named");
        const std::optional<QString> none;
        const QStringList plain{"/usr/bin/sortwick"};
        QTest::newRow("nothing") << none << none << none << plain << false;
        // Variables that are set but empty name no display, so this row expects the same as the
        // one where they are missing.
        QTest::newRow("empty variables") << std::optional<QString>("") << std::optional<QString>("")
                                         << std::optional<QString>("") << plain << false;
        QTest::newRow("DISPLAY") << std::optional<QString>(":0") << none << none << plain << true;
        QTest::newRow("WAYLAND_DISPLAY")
            << none << std::optional<QString>("wayland-0") << none << plain << true;
        QTest::newRow("QT_QPA_PLATFORM")
            << none << none << std::optional<QString>("offscreen") << plain << true;
        QTest::newRow("-platform NAME")
            << none << none << none << QStringList{"sortwick", "-platform", "offscreen"} << true;
        QTest::newRow("--display=NAME")
            << none << none << none << QStringList{"sortwick", "--display=:1"} << true;
        QTest::newRow("-display NAME")
            << none << none << none << QStringList{"sortwick", "-display", ":1"} << true;
        // "-platformish" starts with "-platform", so a mere prefix comparison would wrongly count
        // it as naming a display.
        QTest::newRow("a name that only begins so")
            << none << none << none << QStringList{"sortwick", "-platformish"} << false;
        QTest::newRow("the option's name as a value")
            << none << none << none << QStringList{"sortwick", "-style", "fusion"} << false;
    }
    void aDisplayIsNamedByTheEnvironmentOrTheArguments() {
        QFETCH(std::optional<QString>, display);
        QFETCH(std::optional<QString>, wayland);
        QFETCH(std::optional<QString>, platform);
        QFETCH(QStringList, arguments);
        QFETCH(bool, named);
        // These need names: a temporary would end with its own statement, before displayFailure()
        // runs.
        const ScopedEnv displayEnv("DISPLAY", display);
        const ScopedEnv waylandEnv("WAYLAND_DISPLAY", wayland);
        const ScopedEnv platformEnv("QT_QPA_PLATFORM", platform);
        const sortwick::qt::DisplayFailure failure = sortwick::qt::displayFailure(arguments);
        QCOMPARE(failure.displayNamed, named);
        // One line, led by the program's name without its folder.
        QVERIFY2(failure.line.startsWith(QLatin1String("sortwick: ")), qPrintable(failure.line));
        QVERIFY(!failure.line.contains(QLatin1Char('\n')));
        // The phrase has to appear exactly when nothing named a display. For the row "DISPLAY",
        // where named is true, its presence is a failure.
        QCOMPARE(failure.line.contains(QLatin1String("neither DISPLAY nor WAYLAND_DISPLAY")),
                 !named);
    }

    // Qt's messages while the display opens are held back and, when it opened, passed on to
    // the handler that was there before, in their order and with their category.
    void messagesWhileTheDisplayOpensArePassedOnAfterIt() {
        // Static because a QtMessageHandler is a plain function pointer: the lambda cannot
        // capture, so it can use no ordinary local.
        static QStringList caught;
        caught.clear();
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& text) {
                caught << QString::fromLatin1(context.category ? context.category : "") + ":" +
                              text;
            });
        {
            // The block sets the lifetime: both messages are held until the closing brace destroys
            // the object, so nothing may be caught inside it.
            const sortwick::qt::DisplayOpening opening({QStringLiteral("sortwick: none"), false});
            qWarning("first");
            qInfo("second");
            QVERIFY(caught.isEmpty());
        }
        // Put back before the comparison, since a failing QCOMPARE returns from the function at
        // once.
        qInstallMessageHandler(before);
        QCOMPARE(caught, (QStringList{"default:first", "default:second"}));
    }
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
