#include "autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include "build_info.h"

namespace sortwick::qt {

namespace {

// The Exec key of a freedesktop .desktop entry for one program path: the path quoted
// as one argument (", `, $ and \ escaped inside the quotes), % doubled so that it is no
// field code, and then the string escape of the value itself (\ doubled again).
std::optional<QString> execValue(const QString& program) {
    QString quoted;
    quoted.reserve(program.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : program) {
        if (c.category() == QChar::Other_Control) {
            return std::nullopt;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            quoted += QLatin1Char('\\');
        } else if (c == QLatin1Char('%')) {
            quoted += QLatin1Char('%');
        }
        quoted += c;
    }
    quoted += QLatin1Char('"');
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return quoted;
}

}  // namespace

Autostart::Autostart(QString folder, QString program)
    : m_folder(std::move(folder)), m_program(std::move(program)) {}

Autostart Autostart::forThisProgram() {
    return Autostart(defaultFolder(), QCoreApplication::applicationFilePath());
}

QString Autostart::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart");
}

QString Autostart::entryPath() const {
    return m_folder + QLatin1Char('/') + QString::fromLatin1(build::kAppId) +
           QStringLiteral(".desktop");
}

bool Autostart::isEnabled() const { return QFile::exists(entryPath()); }

std::optional<QString> Autostart::entryText(const QString& program) {
    const std::optional<QString> exec = execValue(program);
    if (!exec) {
        return std::nullopt;
    }
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Sortwick\n"
               "Comment=Keeps the Sortwick folder on your desktop sorted by file "
               "extension\n"
               "Exec=") +
           *exec + QStringLiteral("\nIcon=") + QString::fromLatin1(build::kAppId) +
           QStringLiteral(
               "\nTerminal=false\n"
               "X-GNOME-Autostart-enabled=true\n");
}

std::optional<QString> Autostart::setEnabled(bool enabled) const {
    const QString path = entryPath();
    if (!enabled) {
        if (!QFile::exists(path) || QFile::remove(path)) {
            return std::nullopt;
        }
        return QCoreApplication::translate("Autostart", "The autostart entry %1 cannot be removed.")
            .arg(QDir::toNativeSeparators(path));
    }
    const std::optional<QString> text = entryText(m_program);
    if (!text) {
        return QCoreApplication::translate(
                   "Autostart", "The program's path %1 cannot be written into an autostart entry.")
            .arg(m_program);
    }
    QDir().mkpath(m_folder);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(text->toUtf8()) >= 0 && file.commit()) {
        return std::nullopt;
    }
    return QCoreApplication::translate("Autostart", "The autostart entry %1 cannot be written: %2")
        .arg(QDir::toNativeSeparators(path), file.errorString());
}

}  // namespace sortwick::qt
