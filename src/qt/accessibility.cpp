#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace sortwick::qt {

namespace {

// A label that shows only what fits of its text, read out whole: the status line as a status
// bar named by its last result, any other by its accessible name with the text as its description
// (or by the text when it has no name).
class ElidedAccessible : public QAccessibleWidget {
public:
    ElidedAccessible(ElidedLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {}

    QString text(QAccessible::Text kind) const override {
        const auto* label = static_cast<const ElidedLabel*>(widget());
        const bool status = role() == QAccessible::StatusBar;
        const QString& full =
            status ? static_cast<const StatusLabel*>(label)->result() : label->fullText();
        const QString name = label->accessibleName();
        switch (kind) {
            case QAccessible::Name:
                if (status) {
                    return full.isEmpty() ? name : full;
                }
                return name.isEmpty() ? full : name;
            case QAccessible::Description:
                // Not the tooltip, which holds the whole text again.
                if (!status && !name.isEmpty() && label->accessibleDescription().isEmpty()) {
                    return full;
                }
                return label->accessibleDescription();
            default:
                return QAccessibleWidget::text(kind);
        }
    }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) {
        return nullptr;
    }
    // Plain widgets made windows are "client" (AT-SPI's "filler") unless told otherwise.
    if (className == QLatin1String("sortwick::qt::MainWindow") ||
        className == QLatin1String("sortwick::qt::PreviewWindow") ||
        className == QLatin1String("sortwick::qt::RecentMovesWindow") ||
        className == QLatin1String("sortwick::qt::SortedFoldersWindow")) {
        return new QAccessibleWidget(widget, QAccessible::Window);
    }
    // A toolbar's separators are plain widgets too: a "filler" between buttons says nothing.
    if (className == QLatin1String("QToolBarSeparator")) {
        return new QAccessibleWidget(widget, QAccessible::Separator);
    }
    if (className == QLatin1String("sortwick::qt::ClashDialog")) {
        return new QAccessibleWidget(widget, QAccessible::AlertMessage);
    }
    if (className == QLatin1String("sortwick::qt::StatusLabel")) {
        return new ElidedAccessible(static_cast<StatusLabel*>(widget), QAccessible::StatusBar);
    }
    if (className == QLatin1String("sortwick::qt::ElidedLabel")) {
        return new ElidedAccessible(static_cast<ElidedLabel*>(widget), QAccessible::StaticText);
    }
    return nullptr;
}

}  // namespace

void installAccessibleRoles() {
    static const bool installed = [] {
        QAccessible::installFactory(&accessibleFor);
        return true;
    }();
    (void)installed;
}

StatusLabel::StatusLabel(QWidget* parent) : ElidedLabel(parent) {}

void StatusLabel::setResult(const QString& text) {
    setFullText(text);
    if (text == m_result) {
        return;
    }
    m_result = text;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void StatusLabel::showPassing(const QString& text) { setFullText(text); }

}  // namespace sortwick::qt
