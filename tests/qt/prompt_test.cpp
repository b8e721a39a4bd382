/*
 * Checks the modal question with three buttons and the number it answers with. AskChoice does not
 * return until its prompt has closed, so each case arranges beforehand what will happen to the
 * prompt, with steps queued in ModalAnswers or with a timer, and then compares the returned index.
 * The last case builds the form directly to look at its size, focus and captions.
 */
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "modal_answers.h"
#include "prompt/frm_msg.h"

using sortwick::prompt::AskChoice;
using sortwick::prompt::frmMsg;
using sortwick::prompt::kNoButton;
using sortwick::test::ModalAnswers;

class PromptTest : public QObject {
    Q_OBJECT

private slots:
    void answerIsTheButtonIndex_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("first") << 0;
        QTest::newRow("second") << 1;
        QTest::newRow("third") << 2;
    }
    void answerIsTheButtonIndex() {
        QFETCH(int, button);
        ModalAnswers answers;
        // Queued before the question, because the next call blocks until someone has answered it.
        answers.then(ModalAnswers::clickPrompt(button));
        // Captions that say nothing about their position: the index alone counts.
        QCOMPARE(AskChoice("Which?", "C", "A", "B"), button);
        QCOMPARE(answers.seen(), QStringList{"Which?"});
    }

    // Closing the window must stay distinct from the three indices, so that no button's action is
    // taken for it.
    void closingWithoutAButtonIsNoAnswer() {
        ModalAnswers answers;
        answers.then(ModalAnswers::closeWindow());
        QCOMPARE(AskChoice("q", "Overwrite", "Rename", "Move To Err"), kNoButton);
    }

    void escapeChoosesNothingAndKeepsThePromptOpen() {
        ModalAnswers answers;
        // Two steps for one question: Escape leaves the prompt open, so it is met a second time
        // and then answered by its middle button. That is why two sightings are counted below.
        answers.then([](QWidget& modal) { QTest::keyClick(&modal, Qt::Key_Escape); })
            .then(ModalAnswers::clickPrompt(1));
        QCOMPARE(AskChoice("q", "a", "b", "c"), 1);
        QCOMPARE(answers.seen().size(), 2);
    }

    void twoQuestionsInARowGetTheirOwnAnswers() {
        ModalAnswers answers;
        answers.then(ModalAnswers::clickPrompt(2)).then(ModalAnswers::closeWindow());
        QCOMPARE(AskChoice("first", "a", "b", "c"), 2);
        // The answer 2 given to the first question must not carry over into the second.
        QCOMPARE(AskChoice("second", "a", "b", "c"), kNoButton);
        QCOMPARE(answers.seen(), (QStringList{"first", "second"}));
    }

    void closeOpenPromptEndsTheQuestionWithNoAnswer() {
        // A timer of zero fires as soon as the prompt's own event loop runs, that is, after the
        // question has opened.
        QTimer::singleShot(0, [] { sortwick::prompt::closeOpenPrompt(); });
        // Has no steps queued. The count of zero below shows that the prompt was ended by
        // closeOpenPrompt, not by this guard.
        ModalAnswers guard;
        QCOMPARE(AskChoice("q", "a", "b", "c"), kNoButton);
        QCOMPARE(guard.unanswered(), 0);
    }

    void layoutFocusAndDefault() {
        frmMsg prompt("C:/very/deep/path already exists, do you want to?", "Overwrite", "Rename",
                      "Move To Err");
        // The third is the default; while another button has the focus, that one is
        // (Qt's auto-default, as on Windows).
        QVERIFY(prompt.button(2)->isDefault());
        prompt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&prompt));
        QCOMPARE(prompt.windowTitle(), QString("Sortwick"));
        QCOMPARE(prompt.size(), QSize(353, 112));
        // Equal limits mean that the user cannot resize the prompt.
        QCOMPARE(prompt.minimumSize(), prompt.maximumSize());
        QVERIFY(prompt.windowFlags().testFlag(Qt::Tool));
        QVERIFY(!prompt.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QCOMPARE(prompt.findChild<QLabel*>("lblMsg")->text(),
                 QString("C:/very/deep/path already exists, do you want to?"));
        const QStringList captions{"Overwrite", "Rename", "Move To Err"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(prompt.button(i)->text(), captions[i]);
            QCOMPARE(prompt.button(i)->accessibleName(), captions[i]);
        }
        // The keyboard starts on the first button although the third is the default one. Tab then
        // follows the order of the indices.
        QCOMPARE(QApplication::focusWidget(), prompt.button(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), prompt.button(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), prompt.button(2));
        // Moving the focus is no answer: until a button is pressed the response stays at "none".
        QCOMPARE(prompt.Response(), kNoButton);
    }
};

QTEST_MAIN(PromptTest)
#include "prompt_test.moc"
