#pragma once

#include <QString>

#include "elided_label.h"

namespace sortwick::qt {

// Gives the program's windows and its status line the roles a screen reader expects: the
// main window, the preview and Recent Moves are frames, the clash question an alert (read
// out whole when it appears, even while another program has the focus), the status line a
// status bar; a label that shows only part of its text (ElidedLabel) is read out whole.
// Installs a factory of accessible interfaces once; later calls do nothing.
// Must run before the first of these widgets is created.
void installAccessibleRoles();

// The status line: a one-line ElidedLabel whose whole text is its accessible name (its
// accessibleName() only while it is empty), and every change of it is told to screen
// readers as a change of that name, so a pass's result is read out.
class StatusLabel : public ElidedLabel {
    Q_OBJECT

public:
    explicit StatusLabel(QWidget* parent = nullptr);

    // Shows `text` and tells screen readers of it when it differs from the text shown.
    void setStatus(const QString& text);
};

}  // namespace sortwick::qt
