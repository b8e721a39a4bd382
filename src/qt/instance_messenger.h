#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class QFileSystemWatcher;
class QLocalServer;
class QLocalSocket;
class QTimer;

namespace sortwick::qt {

// Carries a second start's request to the copy that runs: the copy that holds the
// single-instance lock listens on a local socket beside the lock, and a second start asks
// it there to show its window or to undo its last sort. The lock alone decides which copy
// runs; the socket is only the messenger, so a lost message never starts a second copy.
//
// The protocol is one line each way: "show" is answered "ok", "undo-last" is answered
// "started" (the undo then runs in that copy, which shows its outcome itself) or "busy" (an
// undo runs there already, and nothing more is undone). Anything else is hung up on without
// an answer.
//
// No peer can hold the copy up or take its descriptors: at most kMaxPeers connections are
// open at once (a new one beyond that closes the oldest), a peer that has not sent its line
// within the read timeout is hung up on, and nothing here ever waits for a peer. A listening
// socket that is lost (its file removed, or closed by a failed accept) is made again.
class InstanceMessenger : public QObject {
    Q_OBJECT

public:
    // What the copy that runs answered a request to undo its last sort.
    enum class UndoAnswer : std::uint8_t {
        Started,   // it took the request up
        Busy,      // an undo runs there already: it undoes nothing more
        NoAnswer,  // nothing, or nothing it would say, came back in time
    };

    // Decides a second start's request to undo: true when the undo was taken up, false when
    // one runs already. Without a handler the request is answered Busy.
    using UndoHandler = std::function<bool()>;

    static constexpr int kMaxPeers = 16;
    static constexpr int kDefaultReadTimeoutMs = 2000;

    // Listens, once listen() is called, at `socketPath`; a peer gets `readTimeoutMs` to send
    // its line.
    explicit InstanceMessenger(QString socketPath, QObject* parent = nullptr,
                               int readTimeoutMs = kDefaultReadTimeoutMs);
    ~InstanceMessenger() override;

    // The socket beside the lock file at `lockPath`, in the same per-user folder.
    static QString socketPathFor(const QString& lockPath);

    // For the holder of the lock only: removes a socket file an ended copy left behind and
    // listens, readable and writable by this user alone. False when it cannot listen (a
    // second start then ends without showing the window); the program runs all the same.
    bool listen();

    // Listens again when the socket was lost since listen(): its file is gone or the
    // listener closed. Runs once listen() was called whenever the socket's folder changes,
    // and every few seconds while listening fails; true when listening.
    bool keepListening();

    // The connections open now.
    int openPeers() const { return static_cast<int>(m_peers.size()); }

    // For a second start: asks the copy listening at `socketPath` to show its window, and
    // waits up to `timeoutMs` for it to confirm (retrying while that copy is still starting
    // and not yet listening). True when it confirmed. Touches nothing on disk.
    static bool requestShow(const QString& socketPath, int timeoutMs);

    // As requestShow, but asks the copy to undo its last sort, and tells what it answered;
    // the undo's outcome is not waited for.
    static UndoAnswer requestUndoLast(const QString& socketPath, int timeoutMs);

    // What a second start's request to undo is handed to, on this object's thread.
    void setUndoHandler(UndoHandler handler) { m_undoHandler = std::move(handler); }

signals:
    // A second start asked for the window.
    void showRequested();

private:
    void onNewConnection();
    void dropPeer(QLocalSocket* peer);
    // Sends `sent` and gives the line that came back, retrying the connection until
    // `timeoutMs`; nothing when no whole line came back in time.
    static std::optional<QByteArray> request(const QString& socketPath, const QByteArray& sent,
                                             int timeoutMs);

    QString m_socketPath;
    int m_readTimeoutMs;
    UndoHandler m_undoHandler;
    QLocalServer* m_server = nullptr;
    QFileSystemWatcher* m_folderWatch = nullptr;  // the socket's folder
    QTimer* m_retry = nullptr;                    // runs while listening fails
    // The open connections, oldest first.
    std::deque<QLocalSocket*> m_peers;
};

}  // namespace sortwick::qt
