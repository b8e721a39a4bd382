#include "single_instance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sortwick::qt {

// The user id the per-user folder in the temporary folder is named by (single_instance_*.cpp).
QString userIdText();

SingleInstance::SingleInstance(QString lockPath)
    : m_path(lockPath.isEmpty() ? defaultLockPath() : lockPath),
      // A lock path given is the caller's own choice; only the default place is checked.
      m_checked(!lockPath.isEmpty()) {}

QString SingleInstance::lockFolder() const { return QFileInfo(m_path).path(); }

QString SingleInstance::defaultLockPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) {
        return QDir::cleanPath(runtime) + QStringLiteral("/sortwick/instance.lock");
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Without a usable home the cache location can be relative or at the root.
    if (!cache.isEmpty() && QDir::isAbsolutePath(cache) &&
        !QDir(QFileInfo(QDir::cleanPath(cache)).path()).isRoot()) {
        return QDir::cleanPath(cache) + QStringLiteral("/sortwick/instance.lock");
    }
    // Shared by every user: the folder is named by this user's id and checked before use.
    return QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/sortwick-") + userIdText() +
           QStringLiteral("/instance.lock");
}

bool SingleInstance::tryAcquire() {
    if (m_lock && m_lock->isLocked()) {
        return true;
    }
    if (!m_checked) {
        // The levels above are made as for any folder of the user's; the last one is the
        // lock's own and must be this user's alone.
        QDir().mkpath(QFileInfo(lockFolder()).path());
        m_refusal = checkFolder(lockFolder());
        m_checked = true;
    } else if (m_refusal == LockFolderRefusal::None) {
        QDir().mkpath(lockFolder());
    }
    if (m_refusal != LockFolderRefusal::None) {
        return false;
    }
    m_lock = std::make_unique<QLockFile>(m_path);
    // Staleness by the owner's process only, never by the lock's age: a program that has
    // run for weeks still holds its lock.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        return true;
    }
    if (m_lock->error() == QLockFile::LockFailedError) {
        return false;
    }
    // The lock cannot be made at all in a folder of ours (a full disk): running is better
    // than refusing to start, and nothing tells us of another copy.
    return true;
}

QString SingleInstance::refusalText(LockFolderRefusal refusal, const QString& folder) {
    const QString shown = QDir::toNativeSeparators(folder);
    switch (refusal) {
        case LockFolderRefusal::None:
            break;
        case LockFolderRefusal::NotAFolder:
            return QCoreApplication::translate(
                       "SingleInstance",
                       "Sortwick does not use %1 for its lock, because it is not a folder. "
                       "Remove it, then start Sortwick again.")
                .arg(shown);
        case LockFolderRefusal::NotOwned:
            return QCoreApplication::translate(
                       "SingleInstance",
                       "Sortwick does not use the folder %1 for its lock, because it belongs to "
                       "another user. Have it removed, or set XDG_RUNTIME_DIR to a folder of "
                       "your own, then start Sortwick again.")
                .arg(shown);
        case LockFolderRefusal::OpenToOthers:
            return QCoreApplication::translate(
                       "SingleInstance",
                       "Sortwick does not use the folder %1 for its lock, because other users "
                       "may open it. Make it yours alone (chmod 700) or remove it, then start "
                       "Sortwick again.")
                .arg(shown);
        case LockFolderRefusal::CannotMake:
            return QCoreApplication::translate(
                       "SingleInstance",
                       "Sortwick cannot make the folder %1 for its lock. Check that you may "
                       "write to the folder above it, then start Sortwick again.")
                .arg(shown);
    }
    return {};
}

}  // namespace sortwick::qt
