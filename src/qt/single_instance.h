#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace sortwick::qt {

// A per-user lock that tells whether another copy of the program runs. The lock file is
// held until the object goes away; a lock left by a process that no longer runs is taken
// over.
class SingleInstance {
public:
    // Uses the lock file at `lockPath` (the per-user default when empty).
    explicit SingleInstance(QString lockPath = QString());

    // True when this copy now holds the lock; false when another running copy holds it.
    // A failed attempt leaves the existing lock file as it is.
    bool tryAcquire();

    const QString& lockPath() const { return m_path; }

    // The per-user lock path: in the user's cache folder, which does not move between
    // starts of one user's session (unlike the runtime folder).
    static QString defaultLockPath();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace sortwick::qt
