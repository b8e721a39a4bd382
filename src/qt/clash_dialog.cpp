#include "clash_dialog.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "accessibility.h"
#include "elided_label.h"
#include "wrapping_label.h"

namespace sortwick::qt {

namespace {

// An answer's button: its caption and its object's name.
struct AnswerButton {
    const char* caption;
    const char* name;
};

AnswerButton buttonOf(engine::ClashAnswer answer) {
    switch (answer) {
        case engine::ClashAnswer::Overwrite:
            return {QT_TRANSLATE_NOOP("sortwick::qt::ClashDialog", "&Overwrite"),
                    "overwriteButton"};
        case engine::ClashAnswer::Rename:
            return {QT_TRANSLATE_NOOP("sortwick::qt::ClashDialog", "&Rename"), "renameButton"};
        case engine::ClashAnswer::MoveToErr:
            return {QT_TRANSLATE_NOOP("sortwick::qt::ClashDialog", "Move To &Err"),
                    "moveToErrButton"};
        case engine::ClashAnswer::Closed:
            break;
    }
    return {"", ""};
}

// At 96 dpi: wide enough for a path of some depth, the buttons in the proportions of the
// original question (97 by 33 pixels).
constexpr int kWidth = 480;
constexpr int kButtonWidth = 97;
constexpr int kButtonHeight = 33;

// The size and the time of a file, as far as they are known.
QString factsLine(const app::ClashFile& facts) {
    QStringList details;
    if (facts.size) {
        details << QLocale().formattedDataSize(static_cast<qint64>(*facts.size));
    }
    if (facts.modified) {
        details << ClashDialog::tr("modified %1")
                       .arg(QLocale().toString(QDateTime::fromSecsSinceEpoch(*facts.modified),
                                               QLocale::ShortFormat));
    }
    return details.join(QStringLiteral(", "));
}

}  // namespace

QString ClashDialog::questionText(const app::ClashQuestion& question) {
    QString text =
        tr("%1 already exists, do you want to?").arg(QString::fromStdString(question.waiting.path));
    if (question.laterClashes == 1) {
        text += QStringLiteral("\n\n") + tr("1 more file of this pass clashes");
    } else if (question.laterClashes > 1) {
        text += QStringLiteral("\n\n") +
                tr("%1 more files of this pass clash").arg(question.laterClashes);
    }
    return text;
}

ClashDialog::ClashDialog(const app::ClashQuestion& question, app::InputGuard::Clock clock,
                         QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_guard(std::move(clock)) {
    installAccessibleRoles();
    setObjectName(QStringLiteral("clashDialog"));
    setWindowTitle(QStringLiteral("Sortwick"));
    setAccessibleName(QStringLiteral("Sortwick"));
    setWindowRole(QStringLiteral("clash"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_question = new WrappingLabel(questionText(question), this);
    m_question->setObjectName(QStringLiteral("questionLabel"));
    m_question->setAccessibleName(m_question->text());
    // An alert is read out with its description as it appears.
    setAccessibleDescription(m_question->text());

    // Each file: its caption and folder (elided in the middle) on one line, the name in full
    // below it, wrapped, then its size and time, which a long name never pushes out of
    // sight. The whole path is the tip of each.
    auto* files = new QGridLayout;
    files->setColumnStretch(1, 1);
    files->setVerticalSpacing(0);
    const app::ClashFile* facts[2] = {&question.incoming, &question.waiting};
    const QString captions[2] = {tr("Incoming"), tr("Waiting")};
    const char* roles[2] = {"incoming", "waiting"};
    for (int i = 0; i < 2; ++i) {
        const QString path = QString::fromStdString(facts[i]->path);
        const QString role = QString::fromLatin1(roles[i]);
        auto* caption = new QLabel(captions[i] + QLatin1Char(':'), this);
        caption->setObjectName(role + QStringLiteral("Caption"));
        caption->setTextFormat(Qt::PlainText);
        auto* folder = new ElidedLabel(this);
        folder->setObjectName(role + QStringLiteral("Folder"));
        folder->setFullText(QString::fromStdString(facts[i]->folder));
        auto* name = new WrappingLabel(QString::fromStdString(facts[i]->name), this);
        name->setObjectName(role + QStringLiteral("Name"));
        auto* details = new QLabel(factsLine(*facts[i]), this);
        details->setObjectName(role + QStringLiteral("Facts"));
        details->setTextFormat(Qt::PlainText);
        caption->setBuddy(folder);
        for (QLabel* label : {static_cast<QLabel*>(caption), static_cast<QLabel*>(folder),
                              static_cast<QLabel*>(name), details}) {
            label->setToolTip(path);
        }
        const int row = 3 * i;
        files->addWidget(caption, row, 0);
        files->addWidget(folder, row, 1);
        files->addWidget(name, row + 1, 1);
        files->addWidget(details, row + 2, 1);
        if (i == 0) {
            files->setRowMinimumHeight(row + 3, fontMetrics().height() / 2);
        }
    }

    auto* buttons = new QHBoxLayout;
    QPushButton* firstFocus = nullptr;
    for (std::size_t i = 0; i < question.answers.size(); ++i) {
        const engine::ClashAnswer answer = question.answers.at(i);
        const AnswerButton shown = buttonOf(answer);
        auto* button = new QPushButton(tr(shown.caption), this);
        button->setObjectName(QString::fromLatin1(shown.name));
        button->setMinimumSize(kButtonWidth, kButtonHeight);
        button->setAutoDefault(false);
        button->setDefault(answer == question.defaultAnswer);
        connect(button, &QPushButton::clicked, this, [this, answer] { onButton(answer); });
        button->installEventFilter(this);
        buttons->addWidget(button);
        m_buttons.at(i) = button;
        m_answers.at(i) = answer;
        if (answer == question.firstFocus) {
            firstFocus = button;
        }
    }
    m_forEveryClash = new QCheckBox(tr("&Do this for every clash in this pass"), this);
    m_forEveryClash->setObjectName(QStringLiteral("forEveryClashBox"));
    m_forEveryClash->installEventFilter(this);
    setTabOrder(m_buttons[0], m_buttons[1]);
    setTabOrder(m_buttons[1], m_buttons[2]);
    setTabOrder(m_buttons[2], m_forEveryClash);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_question);
    layout->addLayout(files);
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addWidget(m_forEveryClash);
    fitToScreen();
    (firstFocus ? firstFocus : m_buttons[0])->setFocus();
}

void ClashDialog::fitToScreen() {
    // Never wider or taller than the screen's work area (less a frame's room).
    int width = kWidth;
    int maximumHeight = QWIDGETSIZE_MAX;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize area = screen->availableGeometry().size();
        const int frameRoom = 2 * style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        width = std::min(width, area.width() - frameRoom);
        maximumHeight = area.height() - frameRoom;
    }
    setFixedWidth(width);
    layout()->activate();
    setFixedHeight(std::min(layout()->totalHeightForWidth(width), maximumHeight));
}

QPushButton* ClashDialog::button(engine::ClashAnswer answer) const {
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_answers.at(i) == answer) {
            return m_buttons.at(i);
        }
    }
    return nullptr;
}

void ClashDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_guard.shown();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void ClashDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ClashDialog::guarded() const { return m_guard.holds(); }

bool ClashDialog::eventFilter(QObject* watched, QEvent* event) {
    bool activates = false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Shortcut:
            activates = true;
            break;
        case QEvent::KeyPress: {
            // Tab and the arrows only move the focus.
            const int key = static_cast<QKeyEvent*>(event)->key();
            activates = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter ||
                        key == Qt::Key_Select;
            break;
        }
        default:
            break;
    }
    if (activates && guarded()) {
        return true;  // too soon to be meant for this question
    }
    return QDialog::eventFilter(watched, event);
}

void ClashDialog::onButton(engine::ClashAnswer answer) {
    if (guarded()) {
        return;  // too soon to be an answer to this question
    }
    m_answered = true;
    emit answered(answer, m_forEveryClash->isChecked());
    accept();
}

void ClashDialog::done(int result) {
    // The close box, the window menu and Alt+F4 end here without an answer.
    if (!m_answered) {
        m_answered = true;
        emit answered(engine::ClashAnswer::Closed, false);
    }
    QDialog::done(result);
}

}  // namespace sortwick::qt
