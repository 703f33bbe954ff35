#pragma once

#include <QIcon>
#include <QSystemTrayIcon>

namespace Orlicat {

// The tray icon until the drawn glyph arrives: a plain ring that reads on
// dark and light panels.
class PlaceholderTrayIcon final : public QSystemTrayIcon
{
    Q_OBJECT
public:
    explicit PlaceholderTrayIcon(QObject *parent = nullptr);

    static QIcon glyph();
};

} // namespace Orlicat
