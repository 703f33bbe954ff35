#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Orlicat {

// The folder that /proc, /sys and /dev paths are read under: "/" on a real
// machine, a fixture tree in tests. Every reader of kernel files takes one.
class SysRoot
{
public:
    SysRoot() = default; // the real machine
    explicit SysRoot(QString root);

    static SysRoot system() { return {}; }

    QString root() const { return m_root; }
    bool isSystem() const { return m_root.isEmpty(); }

    // `absolute` is a machine path such as "/proc/stat".
    QString path(const QString &absolute) const;

    // A whole small file (kernel files report size 0, so this reads to the end).
    // None when it cannot be opened or read.
    std::optional<QByteArray> read(const QString &absolute) const;
    // The first line, trimmed. None when missing or empty.
    std::optional<QByteArray> readLine(const QString &absolute) const;
    // Names in a folder (no "." and ".."), sorted; empty when missing.
    QStringList list(const QString &absoluteFolder) const;
    bool exists(const QString &absolute) const;
    // The machine path `absolute` leads to with every link followed; none when
    // it leads nowhere or out of the tree.
    std::optional<QString> resolvedPath(const QString &absolute) const;

private:
    QString m_root; // empty: "/"
};

} // namespace Orlicat
