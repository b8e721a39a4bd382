#pragma once

#include <QString>
#include <optional>

namespace sortwick::qt {

// The XDG autostart entry that starts the program at login: `<folder>/<app id>.desktop`,
// where the folder is normally ~/.config/autostart.
class Autostart {
public:
    // The entry in `folder` starts `program` (an absolute path).
    Autostart(QString folder, QString program);

    // The entry of this user for this program file.
    static Autostart forThisProgram();

    // The user's autostart folder: $XDG_CONFIG_HOME/autostart, ~/.config/autostart by default.
    static QString defaultFolder();

    QString entryPath() const;

    // True when the entry exists.
    bool isEnabled() const;

    // Writes the entry (atomically, through a temporary file beside it; the folder is made
    // when missing) or removes it. Returns nothing on success, else a message for the user
    // naming the entry; a failed write leaves an existing entry as it was.
    std::optional<QString> setEnabled(bool enabled) const;

    // The entry's text, with the program quoted in its Exec line so that no character of
    // its path changes the command. Nothing when the path holds a character an entry
    // cannot carry (a line break or another control character).
    static std::optional<QString> entryText(const QString& program);

private:
    QString m_folder;
    QString m_program;
};

}  // namespace sortwick::qt
