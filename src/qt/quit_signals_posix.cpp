/*
 * Carries SIGTERM, SIGINT and SIGHUP out of their handler and into Qt's event loop through a
 * non-blocking socket pair. The pair is global because a signal handler gets no object pointer.
 * The constructor opens it before installing the handler, and the destructor restores the default
 * actions before closing it.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>

#include "quit_signals.h"

namespace sortwick::qt {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The self-pipe: the handler writes one byte to [0], the event loop reads it from [1].
int g_pipe[2] = {-1, -1};

void onSignal(int) {
    // write may change errno while the interrupted code is still about to read its own value.
    const int savedErrno = errno;
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already carries a pending request.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_pipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &QuitSignals::onReadable);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals) {
        ::sigaction(number, &action, nullptr);
    }
    m_installed = true;
}

QuitSignals::~QuitSignals() {
    if (!m_installed) {
        return;
    }
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int number : kSignals) {
        ::sigaction(number, &action, nullptr);
    }
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

void QuitSignals::onReadable() {
    char buffer[16];
    // Empties the socket, so several signals caught before the loop runs end in one quitRequested.
    while (::read(g_pipe[1], buffer, sizeof buffer) > 0) {
    }
    emit quitRequested();
}

}  // namespace sortwick::qt
