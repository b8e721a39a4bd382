#include "instance_messenger.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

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

InstanceMessenger::InstanceMessenger(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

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
    }
    if (m_server->isListening()) {
        return true;
    }
    // Only the holder of the lock gets here, so a socket file still there was left by a copy
    // that ended without closing it.
    QLocalServer::removeServer(m_socketPath);
    return m_server->listen(m_socketPath);
}

void InstanceMessenger::onNewConnection() {
    while (QLocalSocket* peer = m_server->nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
            if (!peer->canReadLine()) {
                if (peer->bytesAvailable() > kMaxLine) {
                    peer->abort();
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
            peer->disconnectFromServer();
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
