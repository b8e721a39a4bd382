#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>

#include "single_instance.h"

namespace sortwick::qt {

QString userIdText() { return QString::number(::getuid()); }

LockFolderRefusal SingleInstance::checkFolder(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
        return LockFolderRefusal::CannotMake;
    }
    // The entry itself: a link to a folder of someone else's is no folder of ours.
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) {
        return LockFolderRefusal::CannotMake;
    }
    if (!S_ISDIR(info.st_mode)) {
        return LockFolderRefusal::NotAFolder;
    }
    if (info.st_uid != ::getuid()) {
        return LockFolderRefusal::NotOwned;
    }
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        return LockFolderRefusal::OpenToOthers;
    }
    return LockFolderRefusal::None;
}

}  // namespace sortwick::qt
