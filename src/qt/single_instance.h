#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace sortwick::qt {

// Why a folder for the lock and the socket is not used.
enum class LockFolderRefusal {
    None,
    NotAFolder,    // a file or a link has its name
    NotOwned,      // it belongs to another user
    OpenToOthers,  // others may enter, read or write it: its mode is not 0700
    CannotMake,    // it is missing and cannot be made
};

// A per-user lock that tells whether another copy of the program runs. The lock file is
// held until the object goes away; a lock left by a process that no longer runs is taken
// over.
class SingleInstance {
public:
    // Uses the lock file at `lockPath`, making its folder as needed; when empty, the per-user
    // default (defaultLockPath), whose folder is checked (checkFolder) before use.
    explicit SingleInstance(QString lockPath = QString());

    // True when this copy now holds the lock; false when another running copy holds it, or
    // when the lock's folder was refused (refusal() says why; nothing was touched then).
    // A failed attempt leaves the existing lock file as it is.
    bool tryAcquire();

    const QString& lockPath() const { return m_path; }

    // Set when the lock's folder failed its check: no lock is taken and no socket is
    // listened on or asked there, since another user could have made it.
    LockFolderRefusal refusal() const { return m_refusal; }
    QString lockFolder() const;

    // The per-user lock path: in $XDG_RUNTIME_DIR/sortwick when the runtime folder is set,
    // else in the user's cache folder, else (no usable home) in the temporary folder's
    // sortwick-<user id>.
    static QString defaultLockPath();

    // Makes the folder `folder` (mode 0700) when missing, then checks that it is a real
    // folder (no link) of this user that no one else may enter, read or write.
    static LockFolderRefusal checkFolder(const QString& folder);

    // The refusal told for the user: what is wrong with `folder` and what to do.
    static QString refusalText(LockFolderRefusal refusal, const QString& folder);

private:
    QString m_path;
    LockFolderRefusal m_refusal = LockFolderRefusal::None;
    bool m_checked = false;
    std::unique_ptr<QLockFile> m_lock;
};

}  // namespace sortwick::qt
