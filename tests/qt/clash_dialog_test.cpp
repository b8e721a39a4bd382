/*
 * Tests the question shown when two files clash over one name: its wording and layout, the answers
 * its buttons and keys give, and the guard that ignores input just after it appears. Most tests
 * build a ShownQuestion, show it, move its clock past the guard and then compare the recorded
 * answers. The guard reads that clock and not real time, so its limit can be tested to the
 * millisecond. The dialog deletes itself after it closes, which is why tests hold it through a
 * pointer that turns null.
 */
#include "clash_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <chrono>
#include <memory>
#include <optional>

#include "elided_label.h"
#include "engine/pass_observer.h"

using sortwick::engine::Clash;
using sortwick::engine::ClashAnswer;
using sortwick::qt::ClashDialog;
using sortwick::qt::ElidedLabel;

// Lets an answer be stored in a test data column and fetched again. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ClashAnswer)

namespace {

// Seconds since the epoch. The two times differ, as do the two sizes below, so facts shown beside
// the wrong file fail the test.
constexpr qint64 kIncomingTime = 1700000000;
constexpr qint64 kWaitingTime = 1600000000;

// Leaving out sizes or times keeps those fields unset in both files, which stands for facts that
// could not be found out.
Clash sampleClash(bool sizes = true, bool times = true) {
    Clash clash;
    clash.incoming.path = "/home/ann/Desktop/Sortwick/Trip/report.txt";
    clash.waiting.path = "/home/ann/Desktop/Sortwick/Misc/report.txt";
    if (sizes) {
        clash.incoming.size = 2048;
        clash.waiting.size = 10;
    }
    if (times) {
        clash.incoming.modified = kIncomingTime;
        clash.waiting.modified = kWaitingTime;
    }
    return clash;
}

// Answers are recorded by name so that a failed comparison is readable and a suffix can be added.
// The switch has no default, so a compiler can warn when a new answer is missing here; a value
// outside the enumeration gives "?".
QString nameOf(ClashAnswer answer) {
    switch (answer) {
        case ClashAnswer::Overwrite:
            return QStringLiteral("Overwrite");
        case ClashAnswer::Rename:
            return QStringLiteral("Rename");
        case ClashAnswer::MoveToErr:
            return QStringLiteral("MoveToErr");
        case ClashAnswer::Closed:
            return QStringLiteral("Closed");
    }
    return QStringLiteral("?");
}

// Formats with the current locale, as the dialog is expected to, so the tests hold on machines
// with other date formats.
QString shownTime(qint64 seconds) {
    return QLocale().toString(QDateTime::fromSecsSinceEpoch(seconds), QLocale::ShortFormat);
}

// One question on screen, as the view shows it: its own top-level window, deleted when it
// closes; the answers it gave, by name. Its input guard runs on a clock the test moves.
class ShownQuestion {
public:
    // The clock starts at the time point's zero and is shared with the dialog's clock function,
    // which keeps its own reference to it. m_now must be declared before m_dialog, because members
    // are initialised in that order and the lambda copies it.
    explicit ShownQuestion(const Clash& clash = sampleClash())
        : m_now(std::make_shared<std::chrono::steady_clock::time_point>()),
          m_dialog(new ClashDialog(sortwick::app::clashQuestion(clash),
                                   [now = m_now] { return *now; })) {
        QObject::connect(m_dialog, &ClashDialog::answered,
                         [this](ClashAnswer answer, bool forEveryClash) {
                             // An answer given with the box checked is recorded as, for example,
                             // "Rename+every", so one string carries both signal arguments.
                             m_answers << nameOf(answer) + (forEveryClash ? "+every" : "");
                         });
    }
    // The pointer is null if the dialog has already deleted itself, and deleting null does
    // nothing. Otherwise the dialog goes while the answer list still exists, so a late signal
    // would have somewhere to write.
    ~ShownQuestion() { delete m_dialog; }
    // Not copyable: the connected lambda holds this object's address, and two copies would both
    // own the dialog.
    ShownQuestion(const ShownQuestion&) = delete;
    ShownQuestion& operator=(const ShownQuestion&) = delete;

    // Shows it and waits until it has the focus.
    bool show() {
        m_dialog->show();
        m_dialog->activateWindow();
        // Keys and focus checks need an active window. Returns false when it does not become
        // active in time, so callers wrap the call in QVERIFY.
        return QTest::qWaitForWindowActive(m_dialog);
    }

    // Moves the clock by `time` since the question was shown.
    void advance(std::chrono::milliseconds time) { *m_now += time; }
    // Moves the clock past the guard: the buttons take input from now on.
    void waitOutTheGuard() { advance(sortwick::app::InputGuard::kDuration); }

    ClashDialog* dialog() const { return m_dialog; }
    QPushButton* button(ClashAnswer answer) const { return m_dialog->button(answer); }
    const QStringList& answers() const { return m_answers; }

private:
    std::shared_ptr<std::chrono::steady_clock::time_point> m_now;
    // Turns null when the dialog is deleted, which lets tests wait for that deletion.
    QPointer<ClashDialog> m_dialog;
    QStringList m_answers;
};

}  // namespace

class ClashDialogTest : public QObject {
    Q_OBJECT

private slots:
    void questionNamesBothFiles_data() {
        QTest::addColumn<bool>("sizes");
        QTest::addColumn<bool>("times");
        QTest::newRow("size and time") << true << true;
        QTest::newRow("size only") << true << false;
        QTest::newRow("time only") << false << true;
        QTest::newRow("nothing known") << false << false;
    }
    void questionNamesBothFiles() {
        QFETCH(bool, sizes);
        QFETCH(bool, times);
        const Clash clash = sampleClash(sizes, times);
        // The question names the waiting file, the one already at the destination, and not the
        // incoming one.
        QCOMPARE(
            ClashDialog::questionText(sortwick::app::clashQuestion(clash)),
            QString("/home/ann/Desktop/Sortwick/Misc/report.txt already exists, do you want to?"));

        ShownQuestion question(clash);
        const auto text = [&](const char* name) {
            const auto* label = question.dialog()->findChild<QLabel*>(name);
            // A missing label yields a text such as "(no incomingName)", so the comparison fails
            // with a clear message instead of crashing on a null pointer.
            return label ? label->text() : QString("(no %1)").arg(name);
        };
        QCOMPARE(text("questionLabel"),
                 ClashDialog::questionText(sortwick::app::clashQuestion(clash)));
        QCOMPARE(text("incomingCaption"), QString("Incoming:"));
        QCOMPARE(text("waitingCaption"), QString("Waiting:"));
        // The label may shorten the folder on screen, so its full text is compared.
        QCOMPARE(question.dialog()->findChild<ElidedLabel*>("incomingFolder")->fullText(),
                 QString("/home/ann/Desktop/Sortwick/Trip/"));
        QCOMPARE(question.dialog()->findChild<ElidedLabel*>("waitingFolder")->fullText(),
                 QString("/home/ann/Desktop/Sortwick/Misc/"));
        QCOMPARE(text("incomingName"), QString("report.txt"));
        QCOMPARE(text("waitingName"), QString("report.txt"));
        // Comparing with the flag tests both ways: the size must appear when it is known and must
        // be absent when it is not.
        QCOMPARE(text("incomingFacts").contains(QLocale().formattedDataSize(2048)), sizes);
        QCOMPARE(text("waitingFacts").contains(QLocale().formattedDataSize(10)), sizes);
        QCOMPARE(text("incomingFacts").contains("modified " + shownTime(kIncomingTime)), times);
        QCOMPARE(text("waitingFacts").contains("modified " + shownTime(kWaitingTime)), times);
        QCOMPARE(question.dialog()->findChild<QLabel*>("incomingName")->toolTip(),
                 QString::fromStdString(clash.incoming.path));
    }

    // A name of 240 characters: it shows in full, wrapped, and the captions, sizes and times
    // of both files stay inside the question, which stays as wide as ever.
    void longNameShowsInFullBesideBothCaptions() {
        // 236 characters and the 4 of ".txt" make 240.
        const std::string name = std::string(236, 'x') + ".txt";
        Clash clash = sampleClash();
        clash.incoming.path = "/home/ann/Desktop/Sortwick/" + name;
        clash.waiting.path = "/home/ann/Desktop/Sortwick/Misc/" + name;
        // Serves only as the measure for the usual width; it is not shown.
        ShownQuestion plain;
        ShownQuestion question(clash);
        QVERIFY(question.show());
        ClashDialog* dialog = question.dialog();
        QCOMPARE(dialog->width(), plain.dialog()->width());
        for (const char* label :
             {"incomingCaption", "incomingFolder", "incomingName", "incomingFacts",
              "waitingCaption", "waitingFolder", "waitingName", "waitingFacts", "questionLabel"}) {
            const auto* shown = dialog->findChild<QLabel*>(label);
            QVERIFY2(shown && shown->isVisible(), label);
            // Positions are mapped to the dialog because a label's own position is relative to its
            // direct parent, which may be a nested widget.
            const QRect place(shown->mapTo(dialog, QPoint()), shown->size());
            QVERIFY2(dialog->rect().contains(place), label);
            // Every line of its text fits its height.
            QVERIFY2(shown->height() >= shown->heightForWidth(shown->width()) ||
                         !shown->hasHeightForWidth(),
                     label);
        }
        const auto* shownName = dialog->findChild<QLabel*>("incomingName");
        QCOMPARE(shownName->text(), QString::fromStdString(name));
        // At least three lines high proves that the name was wrapped and not cut off on one line.
        QVERIFY(shownName->height() >= 3 * shownName->fontMetrics().height());
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(dialog->frameGeometry().width() <= screen->availableGeometry().width());
    }

    void buttonAnswersOnceAfterTheGuard_data() {
        QTest::addColumn<ClashAnswer>("answer");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::newRow("0: Overwrite") << ClashAnswer::Overwrite << "&Overwrite"
                                      << "overwriteButton";
        QTest::newRow("1: Rename") << ClashAnswer::Rename << "&Rename"
                                   << "renameButton";
        QTest::newRow("2: Move To Err") << ClashAnswer::MoveToErr << "Move To &Err"
                                        << "moveToErrButton";
    }
    void buttonAnswersOnceAfterTheGuard() {
        QFETCH(ClashAnswer, answer);
        QFETCH(QString, caption);
        QFETCH(QString, name);
        ShownQuestion question;
        QVERIFY(question.show());
        QPushButton* button = question.button(answer);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->objectName(), name);
        question.waitOutTheGuard();
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(question.answers(), QStringList{nameOf(answer)});
        // Closing hides the dialog at once but leaves its deletion to the event loop. It can
        // therefore still be used for the second ending below, and the last check waits for the
        // pointer to turn null.
        QVERIFY(!question.dialog()->isVisible());
        // Whatever ends it later adds no second answer.
        question.dialog()->reject();
        QCOMPARE(question.answers(), QStringList{nameOf(answer)});
        QTRY_VERIFY(!question.dialog());
    }

    void inputDuringTheGuardDoesNothing_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("click on Overwrite") << "click";
        QTest::newRow("Space on Overwrite") << "space";
        QTest::newRow("Enter") << "enter";
    }
    void inputDuringTheGuardDoesNothing() {
        QFETCH(QString, input);
        ShownQuestion question;
        QVERIFY(question.show());
        QPushButton* overwrite = question.button(ClashAnswer::Overwrite);
        // The last moment of the guard.
        question.advance(sortwick::app::InputGuard::kDuration - std::chrono::milliseconds(1));
        if (input == "click") {
            QTest::mouseClick(overwrite, Qt::LeftButton);
        } else {
            // Both keys are sent straight to the Overwrite button, the one whose accidental use
            // would do the most harm.
            QTest::keyClick(overwrite, input == "space" ? Qt::Key_Space : Qt::Key_Return);
        }
        // Lets anything the input may have queued arrive before the check that no answer was
        // given.
        QCoreApplication::processEvents();
        QVERIFY(question.answers().isEmpty());
        QVERIFY(question.dialog()->isVisible());
        // The dialog still takes an answer once the guard is over, and only that one.
        question.advance(std::chrono::milliseconds(1));
        // Reaching the end of the guard must not replay the input that was ignored. The guard is
        // over at exactly kDuration: the clock moved by that minus 1 ms and then by 1 ms.
        QVERIFY(question.answers().isEmpty());
        QTest::mouseClick(question.button(ClashAnswer::Rename), Qt::LeftButton);
        QCOMPARE(question.answers(), QStringList{"Rename"});
    }

    void pressDuringTheGuardReleasedAfterItDoesNothing_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("mouse") << "mouse";
        QTest::newRow("Space") << "space";
    }
    // A button clicks on release, so checking the time only then would accept a press made too
    // early. The press itself has to be refused, which leaves the later release with nothing to
    // complete.
    void pressDuringTheGuardReleasedAfterItDoesNothing() {
        QFETCH(QString, input);
        ShownQuestion question;
        QVERIFY(question.show());
        QPushButton* overwrite = question.button(ClashAnswer::Overwrite);
        if (input == "mouse") {
            QTest::mousePress(overwrite, Qt::LeftButton);
        } else {
            QTest::keyPress(overwrite, Qt::Key_Space);
        }
        question.waitOutTheGuard();
        if (input == "mouse") {
            QTest::mouseRelease(overwrite, Qt::LeftButton);
        } else {
            QTest::keyRelease(overwrite, Qt::Key_Space);
        }
        QVERIFY(question.answers().isEmpty());
    }

    void accessKeysCheckTheBoxAndAnswerForEveryClash() {
        ShownQuestion question;
        QVERIFY(question.show());
        // Too soon: neither the box nor a button takes its access key.
        QTest::keyClick(question.dialog(), Qt::Key_D, Qt::AltModifier);
        QTest::keyClick(question.dialog(), Qt::Key_R, Qt::AltModifier);
        // Real time, not the guard's clock: an access key's click arrives with a short delay, so
        // an immediate check would pass even if the click were on its way.
        QTest::qWait(200);
        QVERIFY(!question.dialog()->forEveryClashBox()->isChecked());
        QVERIFY(question.answers().isEmpty());
        question.waitOutTheGuard();
        // An access key clicks as if by the mouse, a moment later.
        QTest::keyClick(question.dialog(), Qt::Key_D, Qt::AltModifier);
        // The box has to be checked before the next key is sent, or the answer would be recorded
        // without "+every".
        QTRY_VERIFY(question.dialog()->forEveryClashBox()->isChecked());
        QTest::keyClick(question.dialog(), Qt::Key_R, Qt::AltModifier);
        QTRY_COMPARE(question.answers(), QStringList{"Rename+every"});
    }

    // Closing makes no choice, so the checked box must not carry it over to later clashes: the
    // record is "Closed" and not "Closed+every". The box is set from code, which needs no wait for
    // the guard.
    void closingWithTheBoxCheckedAnswersClosedAlone() {
        ShownQuestion question;
        QVERIFY(question.show());
        question.dialog()->forEveryClashBox()->setChecked(true);
        QVERIFY(question.dialog()->close());
        QCOMPARE(question.answers(), QStringList{"Closed"});
    }

    void laterClashesAreCounted_data() {
        QTest::addColumn<int>("later");
        QTest::addColumn<QString>("says");
        QTest::newRow("none") << 0 << "";
        // The count changes both noun and verb: "1 more file ... clashes" against "12 more files
        // ... clash".
        QTest::newRow("one") << 1 << "1 more file of this pass clashes";
        QTest::newRow("twelve") << 12 << "12 more files of this pass clash";
    }
    void laterClashesAreCounted() {
        QFETCH(int, later);
        QFETCH(QString, says);
        Clash clash = sampleClash();
        clash.laterClashes = static_cast<std::size_t>(later);
        const QString text = ClashDialog::questionText(sortwick::app::clashQuestion(clash));
        if (says.isEmpty()) {
            // "more file" is contained in both the singular and the plural wording, so one search
            // rules out either.
            QVERIFY(!text.contains("more file"));
        } else {
            QVERIFY2(text.endsWith(says), qPrintable(text));
        }
    }

    void buttonOfAQuestionNeverShownDoesNothing() {
        ShownQuestion question;
        // click() triggers the button without any mouse or key event. Since the guard starts with
        // showing, a question that was not shown has to refuse even this.
        question.button(ClashAnswer::Overwrite)->click();
        QVERIFY(question.answers().isEmpty());
    }

    void escapeChoosesNothing() {
        ShownQuestion question;
        QVERIFY(question.show());
        // With the guard over, it cannot be what stops Escape. A plain QDialog would reject and
        // close on that key, so the dialog has to ignore it itself.
        question.waitOutTheGuard();
        QTest::keyClick(question.dialog(), Qt::Key_Escape);
        // Sent to the focused button as well, because a key that a button does not use passes on
        // to its parent.
        QTest::keyClick(question.button(ClashAnswer::Overwrite), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(question.answers().isEmpty());
        QVERIFY(question.dialog()->isVisible());
    }

    void closingAnswersClosed() {
        ShownQuestion question;
        QVERIFY(question.show());
        // No guard: closing the window chooses nothing, so it is never too soon.
        QVERIFY(question.dialog()->close());
        QCOMPARE(question.answers(), QStringList{"Closed"});
        QTRY_VERIFY(!question.dialog());
        // Checked again after the deletion, so destroying the dialog must not report a second
        // "Closed".
        QCOMPARE(question.answers(), QStringList{"Closed"});
    }

    void enterAnswersTheDefaultNotOverwrite_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void enterAnswersTheDefaultNotOverwrite() {
        QFETCH(int, key);
        ShownQuestion question;
        QVERIFY(question.show());
        question.waitOutTheGuard();
        // Focus sits on Overwrite, yet Enter must give the default, Move To Err. Space is the key
        // that presses the focused button.
        QCOMPARE(QApplication::focusWidget(), question.button(ClashAnswer::Overwrite));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QTRY_COMPARE(question.answers(), QStringList{"MoveToErr"});
    }

    void focusDefaultAndWindowKind() {
        ShownQuestion question;
        QVERIFY(question.show());
        ClashDialog* dialog = question.dialog();
        QCOMPARE(dialog->windowType(), Qt::Tool);
        QCOMPARE(dialog->windowTitle(), QString("Sortwick"));
        QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!dialog->isModal());
        // Equal minimum and maximum sizes mean that the user cannot resize the window.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());

        // Listed in tab order, which the loop below relies on.
        const QList<QPushButton*> buttons{question.button(ClashAnswer::Overwrite),
                                          question.button(ClashAnswer::Rename),
                                          question.button(ClashAnswer::MoveToErr)};
        // Closed is an answer without a button, so the lookup gives null and callers must not
        // click it.
        QVERIFY(!question.button(ClashAnswer::Closed));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(QApplication::focusWidget(), buttons[i]);
            // The default stays on the third button wherever the focus goes.
            QCOMPARE(buttons[0]->isDefault(), false);
            // Push buttons in a QDialog normally become the default while they have the focus.
            // That would let Enter overwrite a file, so it is checked again at each stop of the
            // focus.
            QCOMPARE(buttons[1]->isDefault(), false);
            QCOMPARE(buttons[2]->isDefault(), true);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // Then the box for every clash, unchecked, and round again.
        QCheckBox* forEvery = dialog->forEveryClashBox();
        QCOMPARE(QApplication::focusWidget(), forEvery);
        QCOMPARE(forEvery->text(), QString("&Do this for every clash in this pass"));
        QVERIFY(!forEvery->isChecked());
        // Three tabs led from Overwrite to the box; the fourth has to come back to the first
        // button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), buttons[0]);

        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        // Centred to within the window frame's width, which is placed around it afterwards.
        const QPoint offCentre =
            dialog->frameGeometry().center() - screen->availableGeometry().center();
        // The width and height that the window frame adds around the content. With a frame 4 wider
        // and 30 higher, the centre may be off by 5 across and 31 down; the extra 1 covers the
        // rounding of integer centres.
        const QSize frame = dialog->frameGeometry().size() - dialog->size();
        QVERIFY2(
            qAbs(offCentre.x()) <= frame.width() + 1 && qAbs(offCentre.y()) <= frame.height() + 1,
            "not centred on the screen");
    }

    void deepPathKeepsTheWidth() {
        Clash clash = sampleClash();
        // 60 folders of 5 characters add 300 to the path, far more than fits on one line.
        clash.waiting.path = "/home/ann/Desktop/Sortwick/" +
                             QString("deep/").repeated(60).toStdString() + "report.txt";
        ShownQuestion plain;
        ShownQuestion deep(clash);
        QCOMPARE(deep.dialog()->width(), plain.dialog()->width());
        // The width is fixed, and with word wrap on the question label a long path can only add
        // height.
        QCOMPARE(deep.dialog()->minimumWidth(), deep.dialog()->maximumWidth());
        QVERIFY(deep.dialog()->findChild<QLabel*>("questionLabel")->wordWrap());
    }
};

// Creates a QApplication, needed here for the widgets, the focus and the screen geometry.
QTEST_MAIN(ClashDialogTest)
#include "clash_dialog_test.moc"
