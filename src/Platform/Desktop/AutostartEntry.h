#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Orlicat {

// Starting Orlicat when the user logs in: the XDG autostart entry
// `orlicat.desktop` in the user's autostart folder.
class AutostartEntry
{
public:
    // `folder` holds the entry; `program` is the absolute path it starts.
    AutostartEntry(QString folder, QString program);

    // $XDG_CONFIG_HOME/autostart (~/.config/autostart).
    static QString userFolder();
    // The user's folder, starting this very program.
    static AutostartEntry user();

    QString path() const;
    // Whether the entry is there and not switched off (Hidden, or the GNOME
    // autostart key set to false).
    bool isEnabled() const;
    // Writes or removes the entry; the error's description when that failed.
    std::optional<QString> setEnabled(bool enabled);

    // The entry's text for `program`, quoted as desktop entries want.
    static QByteArray contents(const QString &program);
    // The option the entry starts the program with: a launch at login opens no window by itself.
    static constexpr const char *launchOption = "autostart";

private:
    QString m_folder;
    QString m_program;
};

} // namespace Orlicat
