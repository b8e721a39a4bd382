#include <windows.h>

#include <QDir>
#include <QFileInfo>

#include "single_instance.h"

namespace sortwick::qt {

QString userIdText() {
    wchar_t name[257] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    return GetUserNameW(name, &size) ? QString::fromWCharArray(name) : QStringLiteral("user");
}

// The folders Windows gives a user (the profile, %LOCALAPPDATA%, %TEMP%) are that user's
// alone by their inherited rights; only its being a folder is checked.
LockFolderRefusal SingleInstance::checkFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        return LockFolderRefusal::CannotMake;
    }
    const QFileInfo info(folder);
    return info.isDir() && !info.isSymLink() ? LockFolderRefusal::None
                                             : LockFolderRefusal::NotAFolder;
}

}  // namespace sortwick::qt
