#pragma once

#include <QIcon>
#include <QObject>
#include <QString>

namespace Orlicat {

// The icon an application's desktop entry names: an icon of the desktop's
// theme by name, or an image file by absolute path. A file may lie in a home
// that stopped answering, and Qt reads an icon's file whenever it draws it:
// a file is read once, off the event loop, and its icon is null until then;
// loaded() says when it has come.
class AppIcons final : public QObject
{
    Q_OBJECT

public:
    static AppIcons &shared();

    // Returns at once.
    static QIcon icon(const QString &nameOrPath);

Q_SIGNALS:
    // The file at `path` was read: icon(path) has its image now (or stays
    // null when the file holds none).
    void loaded(const QString &path);

private:
    using QObject::QObject;
};

} // namespace Orlicat
