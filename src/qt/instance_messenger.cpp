#include "instance_messenger.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace sortwick::qt {

namespace {

const QByteArray kShow = QByteArrayLiteral("show\n");
const QByteArray kShown = QByteArrayLiteral("ok\n");
const QByteArray kUndoLast = QByteArrayLiteral("undo-last\n");
const QByteArray kUndoStarted = QByteArrayLiteral("started\n");
const QByteArray kUndoBusy = QByteArrayLiteral("busy\n");
// Longer than any request: a peer that sends more without a line end is not ours.
constexpr qint64 kMaxLine = 64;

}  // namespace

// How often listening is tried again while it fails.
constexpr int kRetryIntervalMs = 3000;

InstanceMessenger::InstanceMessenger(QString socketPath, QObject* parent, int readTimeoutMs)
    : QObject(parent), m_socketPath(std::move(socketPath)), m_readTimeoutMs(readTimeoutMs) {}

InstanceMessenger::~InstanceMessenger() {
    if (m_server) {
        // Closing removes the socket file, so the next start finds none.
        m_server->close();
    }
}

QString InstanceMessenger::socketPathFor(const QString& lockPath) {
    const QFileInfo lock(lockPath);
    return lock.path() + QLatin1Char('/') + lock.completeBaseName() + QStringLiteral(".socket");
}

bool InstanceMessenger::listen() {
    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &InstanceMessenger::onNewConnection);
        // A socket file removed, by hand or by the listener's own close after a failed
        // accept, changes its folder: told so, and only then, the socket is made again, so an
        // idle copy is not woken to look.
        m_folderWatch = new QFileSystemWatcher(this);
        connect(m_folderWatch, &QFileSystemWatcher::directoryChanged, this,
                &InstanceMessenger::keepListening);
        m_retry = new QTimer(this);
        m_retry->setInterval(kRetryIntervalMs);
        connect(m_retry, &QTimer::timeout, this, &InstanceMessenger::keepListening);
    }
    if (!m_server->isListening()) {
        // Only the holder of the lock gets here, so a socket file still there was left by a
        // copy that ended without closing it (or by this copy's listener, lost).
        QLocalServer::removeServer(m_socketPath);
        (void)m_server->listen(m_socketPath);
    }
    const QString folder = QFileInfo(m_socketPath).path();
    // A folder that went is no longer watched; it is watched again once it is back.
    if (!m_folderWatch->directories().contains(folder)) {
        (void)m_folderWatch->addPath(folder);
    }
    if (m_server->isListening()) {
        m_retry->stop();
        return true;
    }
    m_retry->start();
    return false;
}

bool InstanceMessenger::keepListening() {
    if (!m_server) {
        return false;
    }
    // A listener whose file is gone answers no one: later starts find no socket.
    if (m_server->isListening() && QFileInfo::exists(m_socketPath)) {
        return true;
    }
    m_server->close();
    return listen();
}

void InstanceMessenger::dropPeer(QLocalSocket* peer) {
    const auto at = std::find(m_peers.begin(), m_peers.end(), peer);
    if (at == m_peers.end()) {
        return;  // dropped already
    }
    m_peers.erase(at);
    peer->disconnect(this);
    // Closes the descriptor now; the object goes once its own signals are done.
    peer->abort();
    peer->deleteLater();
}

void InstanceMessenger::onNewConnection() {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        if (static_cast<int>(m_peers.size()) >= kMaxPeers) {
            dropPeer(m_peers.front());
        }
        m_peers.push_back(peer);
        auto* timeout = new QTimer(peer);
        timeout->setSingleShot(true);
        connect(timeout, &QTimer::timeout, this, [this, peer] { dropPeer(peer); });
        timeout->start(m_readTimeoutMs);
        connect(peer, &QLocalSocket::disconnected, this, [this, peer] { dropPeer(peer); });
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            if (!peer->canReadLine()) {
                if (peer->bytesAvailable() > kMaxLine) {
                    dropPeer(peer);
                }
                return;
            }
            const QByteArray line = peer->readLine(kMaxLine);
            if (line == kShow) {
                peer->write(kShown);
                peer->flush();
                emit showRequested();
            } else if (line == kUndoLast) {
                const bool started = m_undoHandler && m_undoHandler();
                peer->write(started ? kUndoStarted : kUndoBusy);
                peer->flush();
            }
            if (peer->bytesToWrite() > 0) {
                // Closed once the answer is out (disconnected), or at the read timeout.
                peer->disconnectFromServer();
            } else {
                dropPeer(peer);
            }
        });
    }
}

bool InstanceMessenger::requestShow(const QString& socketPath, int timeoutMs) {
    return request(socketPath, kShow, timeoutMs) == kShown;
}

InstanceMessenger::UndoAnswer InstanceMessenger::requestUndoLast(const QString& socketPath,
                                                                 int timeoutMs) {
    const std::optional<QByteArray> answer = request(socketPath, kUndoLast, timeoutMs);
    if (answer == kUndoStarted) {
        return UndoAnswer::Started;
    }
    return answer == kUndoBusy ? UndoAnswer::Busy : UndoAnswer::NoAnswer;
}

std::optional<QByteArray> InstanceMessenger::request(const QString& socketPath,
                                                     const QByteArray& sent, int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        const int left = static_cast<int>(deadline.remainingTime());
        if (socket.waitForConnected(left)) {
            socket.write(sent);
            while (socket.bytesToWrite() > 0 &&
                   socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            }
            while (!socket.canReadLine() &&
                   socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            }
            if (!socket.canReadLine()) {
                return std::nullopt;
            }
            return socket.readLine(kMaxLine);
        }
        // The copy that runs may not listen yet if it has only just taken the lock.
        if (deadline.hasExpired()) {
            return std::nullopt;
        }
        QThread::msleep(100);
    }
}

}  // namespace sortwick::qt
