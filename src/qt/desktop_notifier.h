#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <cstdint>
#include <functional>

class QDBusPendingCallWatcher;

namespace sortwick::qt {

// The desktop notices after sorting, through the desktop's notification server
// (org.freedesktop.Notifications on the session bus): each with the program's icon and desktop
// entry, a short expiry and the actions "Undo" (key "undo") and "Show" (key "show"). A notice of
// a burst shown before takes the place of that one (replaces_id) instead of stacking. Where no
// server answers, `fallback` shows the texts (the tray icon's own message); where that cannot
// either, nothing is shown and nothing else changes. All on the UI thread.
class DesktopNotifier : public QObject {
    Q_OBJECT

public:
    // Shows `title` and `text` another way; false when it cannot.
    using Fallback = std::function<bool(const QString& title, const QString& text)>;

    static constexpr int kExpiryMs = 8000;

    // `bus` is the session bus the server is asked on (tests give a private one).
    DesktopNotifier(QDBusConnection bus, Fallback fallback, QObject* parent = nullptr);

    // Shows the notice of `burst`, or puts it in the place of the one of `burst` shown
    // before. `summary` is its sentence, `body` what it adds (may be empty); without
    // `canUndo` it offers only Show. The call does not wait for the server.
    void show(std::uint64_t burst, const QString& summary, const QString& body, bool canUndo);

    // The user chose the fallback's message (a click on it): the last notice it showed.
    void fallbackClicked();

signals:
    void undoRequested(std::uint64_t burst);
    void showRequested(std::uint64_t burst);
    // The server took the notice of `burst` away (expired, dismissed or closed).
    void closed(std::uint64_t burst);

private slots:
    void onActionInvoked(uint id, const QString& action);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Content {
        QString summary;
        QString body;
        bool canUndo = false;
    };
    void send(std::uint64_t burst, const Content& content);
    void onReply(std::uint64_t burst, const Content& content, QDBusPendingCallWatcher* reply);
    void showFallback(std::uint64_t burst, const Content& content);

    QDBusConnection m_bus;
    Fallback m_fallback;
    QHash<std::uint64_t, uint> m_idOfBurst;  // the server's id of each burst's notice
    QHash<uint, std::uint64_t> m_burstOfId;
    // A burst whose call has not been answered yet, with the newest content asked for since:
    // sent once the id is known, so that it replaces rather than stacks.
    QHash<std::uint64_t, Content> m_waiting;
    QSet<std::uint64_t> m_sending;
    std::uint64_t m_fallbackBurst = 0;  // 0: none shown
};

}  // namespace sortwick::qt
