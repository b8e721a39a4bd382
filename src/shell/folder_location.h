#pragma once

#include <QString>

namespace sortwick::shell {

// The shell identifier of the user's file-system desktop folder, the only folder asked for.
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x10;

// Finds special folders. Every path it gives ends in one "/".
class cFolderLocation {
public:
    // The path of the special folder `lFolder`, or "Could not be determined" when there is
    // none: an unknown identifier, or a desktop that is not an absolute path or lies at the
    // file-system root (as it does when HOME is unset).
    QString FolderLocation(int lFolder) const;

    // The folder of the system's shared libraries; empty when the platform gives none.
    QString SystemDir() const;

    // The folder for temporary files; empty when the platform gives none.
    QString TempDir() const;

    // The answer FolderLocation gives for the raw path `path` that the platform reported.
    static QString desktopFrom(const QString& path);
};

}  // namespace sortwick::shell
