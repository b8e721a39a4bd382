#pragma once

#include <QString>

#include "elided_label.h"

namespace sortwick::qt {

// Gives the program's windows and its status line the roles a screen reader expects: the
// main window, the preview, Recent Moves and Sorted Folders are frames, the clash question
// an alert (read out whole when it appears, even while another program has the focus), the
// status line a status bar; a label that shows only part of its text (ElidedLabel) is read out
// whole. Installs a factory of accessible interfaces once; later calls do nothing. Must run before
// the first of these widgets is created.
void installAccessibleRoles();

// The status line: a one-line ElidedLabel whose accessible name is the last result it was
// given (its accessibleName() until there is one), whole. A new result is told to screen
// readers as a change of that name, so it is read out; what it shows meanwhile (the folder a
// pass scans now) is not, so a result that comes back after every pass is told only once.
class StatusLabel : public ElidedLabel {
    Q_OBJECT

public:
    explicit StatusLabel(QWidget* parent = nullptr);

    // Shows `text` as the latest result and tells screen readers of it when it differs
    // from the result before.
    void setResult(const QString& text);
    // Shows `text` for the moment, without telling anyone.
    void showPassing(const QString& text);

    const QString& result() const { return m_result; }

private:
    QString m_result;
};

}  // namespace sortwick::qt
