#include "single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace sortwick::qt {

SingleInstance::SingleInstance(QString lockPath)
    : m_path(lockPath.isEmpty() ? defaultLockPath() : std::move(lockPath)) {}

QString SingleInstance::defaultLockPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Without a usable home the cache location can be relative or at the root.
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) ||
        QDir(QFileInfo(QDir::cleanPath(folder)).path()).isRoot()) {
        folder = QDir::tempPath();
    }
    return QDir::cleanPath(folder) + QStringLiteral("/sortwick/instance.lock");
}

bool SingleInstance::tryAcquire() {
    if (m_lock && m_lock->isLocked()) {
        return true;
    }
    // The folder is made only for the lock itself; a second copy never gets this far
    // without it existing already.
    QDir().mkpath(QFileInfo(m_path).path());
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
    // The lock cannot be made at all (an unwritable cache folder): running is better than
    // refusing to start, and nothing tells us of another copy.
    return true;
}

}  // namespace sortwick::qt
