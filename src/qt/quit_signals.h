#pragma once

#include <QObject>

namespace sortwick::qt {

// Turns the system's requests to end the program (SIGTERM, SIGINT and SIGHUP on POSIX)
// into the signal quitRequested, delivered from the event loop, so the program can end
// as cleanly as from its own "Exit". Only one instance may exist at a time.
class QuitSignals : public QObject {
    Q_OBJECT

public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

    // True when the handlers are in place.
    bool installed() const { return m_installed; }

signals:
    void quitRequested();

private:
    void onReadable();

    bool m_installed = false;
};

}  // namespace sortwick::qt
