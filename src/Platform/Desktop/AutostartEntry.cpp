#include "Platform/Desktop/AutostartEntry.h"

#include "Core/PrivateFiles.h"
#include "Core/SafeFile.h"

#include "Platform/KeyFile.h"
#include "Core/UserHomes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace Orlicat {

namespace {

const char fileName[] = "orlicat.desktop";
const char group[] = "Desktop Entry";

// One Exec argument: bare when it holds only plain characters, else quoted
// with `"`, `` ` ``, `$` and `\` escaped; then the value's own escaping of
// backslashes, and `%` doubled so it is no field code.
QString execArgument(const QString &argument)
{
    const bool plain = !argument.isEmpty() && std::all_of(argument.cbegin(), argument.cend(), [](QChar c) {
        return c.isLetterOrNumber() || QStringView(u"/._+-,:@=").contains(c);
    });
    QString quoted = argument;
    if (!plain) {
        QString inner;
        for (const QChar c : argument) {
            if (QStringView(u"\"`$\\").contains(c))
                inner += QLatin1Char('\\');
            inner += c;
        }
        quoted = QLatin1Char('"') + inner + QLatin1Char('"');
    }
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    // A line break must never end the value: it would start a key of its own.
    quoted.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    quoted.replace(QLatin1Char('\r'), QLatin1String("\\r"));
    quoted.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    return quoted;
}

} // namespace

AutostartEntry::AutostartEntry(QString folder, QString program)
    : m_folder(std::move(folder))
    , m_program(std::move(program))
{
}

QString AutostartEntry::userFolder()
{
    return UserHomes::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
}

AutostartEntry AutostartEntry::user()
{
    return AutostartEntry(userFolder(), QCoreApplication::applicationFilePath());
}

QString AutostartEntry::path() const
{
    return QDir(m_folder).filePath(QLatin1String(fileName));
}

bool AutostartEntry::isEnabled() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const KeyFile entry = KeyFile::parse(file.read(64 * 1024), KeyFile::Syntax::DesktopEntry);
    const QString section = QString::fromLatin1(group);
    if (!entry.hasGroup(section))
        return false;
    const auto read = [&entry, &section](const QString &key) {
        return entry.value(section, key).value_or(QString()).trimmed();
    };
    return read(QStringLiteral("Hidden")) != QLatin1String("true")
        && read(QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

QByteArray AutostartEntry::contents(const QString &program)
{
    QByteArray text;
    text += "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=Orlicat\n";
    text += "Comment=Keeps a quiet watch over your computer and speaks up when something is wrong\n";
    text += "Exec=" + execArgument(program).toUtf8() + " --" + launchOption + "\n";
    text += "Icon=orlicat\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

std::optional<QString> AutostartEntry::setEnabled(bool enabled)
{
    if (!enabled) {
        QFile file(path());
        if (!file.exists() || file.remove())
            return std::nullopt;
        return file.errorString();
    }
    // A path with control characters would be read back as another command.
    if (std::any_of(m_program.cbegin(), m_program.cend(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QCoreApplication::translate("AutostartEntry", "The program's path contains control characters.");
    if (!PrivateFiles::makeFolder(m_folder, false))
        return QCoreApplication::translate("AutostartEntry", "Cannot create the folder %1.").arg(m_folder);
    // A save would write through a link: a link in the entry's place is
    // removed, and the entry written as a file of its own.
    if (QFile link(path()); QFileInfo(link).isSymLink() && !link.remove())
        return link.errorString();
    return SafeFile::write(path(), contents(m_program));
}

} // namespace Orlicat
