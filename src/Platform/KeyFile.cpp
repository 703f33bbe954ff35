/*
 * Turns the text of desktop entries and unit files into a flat list of group, key and value, and
 * picks words or the program out of their command values. KeyFile::parse walks the text once, line
 * by line, carrying the current group and, for units, the part of a continued line gathered so
 * far. The lookups then scan that list in order. The command splitters keep no state and work on a
 * single value; desktop values have already lost one layer of escapes in parse before
 * desktopExecWords reads the quotes.
 */
#include "Platform/KeyFile.h"

#include <QFileInfo>

#include <utility>

namespace Orlicat {

namespace {

QString unescapeDesktopValue(const QString &value)
{
    if (!value.contains(QLatin1Char('\\')))
        return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as text.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's': out += QLatin1Char(' '); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case '\\': out += QLatin1Char('\\'); break;
        default: // not an escape of the format: kept for the Exec rules
            out += QLatin1Char('\\');
            out += next;
            break;
        }
    }
    return out;
}

} // namespace

KeyFile KeyFile::parse(QByteArrayView text, Syntax syntax)
{
    KeyFile file;
    QString group;
    QString pending; // a unit line continued with '\'
    qsizetype start = 0;
    // The bound is inclusive so that a text ending in a newline yields one more, empty line, which
    // completes a unit line still waiting in pending.
    while (start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        // Trimming also removes the '\r' of CRLF line ends, which would otherwise hide a closing
        // ']' or a trailing backslash.
        QString line = QString::fromUtf8(text.sliced(start, end - start)).trimmed();
        start = end + 1;

        if (syntax == Syntax::Unit) {
            const bool comment = line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char(';'));
            if (comment && !pending.isEmpty())
                continue; // comments inside a continued line are skipped
            if (line.endsWith(QLatin1Char('\\')) && !comment) {
                line.chop(1);
                pending += line + QLatin1Char(' ');
                // With no line left to join, control falls through and what was gathered is parsed
                // as it stands. Otherwise "A=x\" followed by "y" becomes "A=x y".
                if (start <= text.size())
                    continue;
            }
            if (!pending.isEmpty()) {
                line = std::exchange(pending, {}) + line;
                line = line.trimmed();
            }
        }

        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))
            || (syntax == Syntax::Unit && line.startsWith(QLatin1Char(';'))))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            if (line.endsWith(QLatin1Char(']'))) {
                group = line.mid(1, line.size() - 2);
                // A group opened twice is listed once; its later entries simply follow the earlier
                // ones under the same name.
                if (!file.m_groups.contains(group))
                    file.m_groups << group;
            }
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Drops lines without '=', lines with an empty key, and entries that come before the first
        // group header.
        if (eq <= 0 || group.isEmpty())
            continue;
        // Trimming must come before unescaping: a blank written as \s at either end of the value
        // would be lost the other way round.
        QString value = line.mid(eq + 1).trimmed();
        if (syntax == Syntax::DesktopEntry)
            value = unescapeDesktopValue(value);
        file.m_entries.append(Entry{group, line.left(eq).trimmed(), std::move(value)});
    }
    return file;
}

bool KeyFile::hasGroup(QStringView group) const
{
    return m_groups.contains(group);
}

std::optional<QString> KeyFile::value(QStringView group, QStringView key) const
{
    // Searching backwards makes the first hit the last assignment in the file.
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it)
        if (it->group == group && it->key == key)
            return it->value;
    return std::nullopt;
}

QStringList KeyFile::values(QStringView group, QStringView key) const
{
    QStringList out;
    for (const Entry &entry : m_entries)
        if (entry.group == group && entry.key == key)
            out << entry.value;
    return out;
}

QList<KeyFile::Entry> KeyFile::entries(QStringView group) const
{
    QList<Entry> out;
    for (const Entry &entry : m_entries)
        if (entry.group == group)
            out << entry;
    return out;
}

QStringList desktopExecWords(const QString &exec)
{
    QStringList words;
    QString word;
    bool quoted = false;
    bool inWord = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            // A quote starts a word even when nothing is inside it, so "" yields an empty word
            // instead of vanishing. Quotes do not end a word either: a"b c"d is the single word ab
            // cd.
            inWord = true;
        } else if (c == QLatin1Char('\\') && quoted && i + 1 < exec.size()) {
            word += exec[++i];
        } else if (c.isSpace() && !quoted) {
            if (inWord)
                words << std::exchange(word, {});
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

QString desktopExecProgram(const QString &exec)
{
    const QStringList words = desktopExecWords(exec);
    qsizetype i = 0;
    // Comparing the file name alone matches both "env" and "/usr/bin/env". For "/usr/bin/env
    // LANG=C app %U" the loop skips LANG=C and the result is "app".
    if (i < words.size() && QFileInfo(words[i]).fileName() == QLatin1String("env")) {
        ++i;
        while (i < words.size() && (words[i].contains(QLatin1Char('=')) || words[i].startsWith(QLatin1Char('-'))))
            ++i;
    }
    return i < words.size() ? words[i] : QString();
}

QString unitExecProgram(const QString &execStart)
{
    // systemd quotes words with double or single quotes; the first word is the program.
    QString text = execStart.trimmed();
    qsizetype i = 0;
    // Prefixes may be stacked in any order, so all leading ones are skipped: "-+/bin/foo" gives
    // "/bin/foo".
    while (i < text.size() && QStringView(u"-@:+!").contains(text[i]))
        ++i;
    QString word;
    // Null while outside quotes, else the character that must close them; the other kind of quote
    // is then ordinary text.
    QChar quote;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (c == QLatin1Char('\\') && i + 1 < text.size())
                word += text[++i];
            else
                word += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c.isSpace()) {
            break;
        } else if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            word += text[++i];
        } else {
            word += c;
        }
    }
    return word;
}

} // namespace Orlicat
