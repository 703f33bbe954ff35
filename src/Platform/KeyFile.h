#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Orlicat {

// The groups and keys of a desktop entry or a systemd unit file, read as the
// text says: keys keep their case and brackets ("Name[pt_BR]"), a repeated key
// keeps every value in order. Nothing is interpreted beyond each format's
// escapes and line rules.
class KeyFile
{
public:
    enum class Syntax {
        DesktopEntry, // '#' comments; \s \n \t \r \\ escapes in values
        Unit,         // '#' and ';' comments; a line ending in '\' continues on the next
    };

    struct Entry
    {
        QString group;
        QString key;
        QString value;
    };

    static KeyFile parse(QByteArrayView text, Syntax syntax);

    bool hasGroup(QStringView group) const;
    // The last value of `key` in `group`; none when the key is not there.
    std::optional<QString> value(QStringView group, QStringView key) const;
    // Every value of `key` in `group`, in file order.
    QStringList values(QStringView group, QStringView key) const;
    // Every entry of `group`, in file order.
    QList<Entry> entries(QStringView group) const;

private:
    QStringList m_groups;
    QList<Entry> m_entries;
};

// The words of a desktop entry's Exec value after its quoting rules: blanks
// split words, double quotes group them, a backslash inside quotes takes the
// next character as it is.
QStringList desktopExecWords(const QString &exec);
// The program an Exec value starts: its first word, past "env" and env's
// assignments and options. Empty when there is none.
QString desktopExecProgram(const QString &exec);
// The program of a unit's ExecStart value: its first word without the
// prefixes '-', '@', ':', '+' and '!'; empty when there is none.
QString unitExecProgram(const QString &execStart);

} // namespace Orlicat
