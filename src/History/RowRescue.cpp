#include "History/RowRescue.h"

#include <QFile>
#include <QLoggingCategory>
#include <QStringList>

#include <functional>
#include <limits>
#include <optional>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcHistory)

namespace Orlicat::RowRescue {
namespace {

constexpr qint64 lowest = std::numeric_limits<qint64>::min();
constexpr qint64 highest = std::numeric_limits<qint64>::max();

bool startsAsDatabase(const QString &path)
{
    QFile file(path);
    static const QByteArray magic("SQLite format 3\0", 16);
    return file.open(QIODevice::ReadOnly) && file.read(magic.size()) == magic;
}

QString quoted(const QString &name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QByteArray sql(const QString &text)
{
    return text.toUtf8();
}

struct Column
{
    QString name;
    QString type;
    int key = 0; // position in the primary key, from 1; 0 for none
};

std::vector<Column> columnsOf(sqlite3 *db, const QString &table)
{
    std::vector<Column> columns;
    auto statement = Sqlite::prepare(db, "SELECT name, upper(type), pk FROM pragma_table_info(?) ORDER BY cid");
    if (!statement)
        return columns;
    Sqlite::bindText(statement.get(), 1, table);
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        columns.push_back({Sqlite::columnText(statement.get(), 0), Sqlite::columnText(statement.get(), 1),
                           sqlite3_column_int(statement.get(), 2)});
    return columns;
}

QStringList tablesOf(sqlite3 *db)
{
    QStringList tables;
    auto statement = Sqlite::prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite!_%' ESCAPE '!'");
    // What names the file and its checks belongs to the file, not to its rows.
    static const QStringList ownOfTheFile{QStringLiteral("store_file"), QStringLiteral("store_checks")};
    while (statement && sqlite3_step(statement.get()) == SQLITE_ROW) {
        const QString table = Sqlite::columnText(statement.get(), 0);
        if (!ownOfTheFile.contains(table))
            tables.append(table);
    }
    return tables;
}

// One table's copy: what is read in which order, and where it goes.
class TableCopy
{
public:
    TableCopy(sqlite3 *from, sqlite3 *into, const QString &table)
        : m_from(from)
        , m_into(into)
        , m_table(quoted(table))
    {
        const std::vector<Column> source = columnsOf(from, table);
        const std::vector<Column> target = columnsOf(into, table);
        const auto find = [](const std::vector<Column> &columns, const QString &name) -> const Column * {
            for (const Column &column : columns) {
                if (column.name == name)
                    return &column;
            }
            return nullptr;
        };
        for (const Column &column : source) {
            if (find(target, column.name))
                m_columns.append(quoted(column.name));
        }
        // A table without a rowid is read in its key's order; any other by rowid.
        const QByteArray hasRowid = "SELECT rowid FROM " + sql(m_table) + " LIMIT 0";
        const bool rowid = Sqlite::prepare(from, hasRowid.constData()) != nullptr;
        std::vector<Column> key;
        if (rowid) {
            key.push_back({QStringLiteral("rowid"), QStringLiteral("INTEGER"), 1});
        } else {
            for (int position = 1;; ++position) {
                const Column *part = nullptr;
                for (const Column &column : source) {
                    if (column.key == position)
                        part = &column;
                }
                if (!part)
                    break;
                // The same key in both files, or the rows would mean something else there.
                const Column *there = find(target, part->name);
                if (!there || there->key != part->key || there->type != part->type) {
                    m_columns.clear();
                    return;
                }
                key.push_back(*part);
            }
        }
        for (const Column &part : key) {
            m_key.append(part.name == QLatin1String("rowid") ? part.name : quoted(part.name));
            // The first two integer columns of the key are searched past a damaged page.
            if (m_integerParts == int(m_key.size()) - 1 && m_integerParts < 2 && part.type.contains(QLatin1String("INT")))
                ++m_integerParts;
        }
    }

    // Copies what reads; how many rows the new file took, -1 when it refused one.
    qint64 copy()
    {
        if (m_columns.isEmpty() || m_key.isEmpty())
            return 0;
        const QByteArray insert = "INSERT OR IGNORE INTO main." + sql(m_table) + " (" + sql(m_columns.join(u',')) + ") VALUES ("
            + sql(QStringList(m_columns.size(), QStringLiteral("?")).join(u',')) + ")";
        m_insert = Sqlite::prepare(m_into, insert.constData());
        if (!m_insert)
            return 0;

        std::optional<std::vector<qint64>> from; // where the next read starts (its key's integer parts)
        while (true) {
            const Read pass = read(from);
            if (pass.failed)
                return -1;
            if (pass.done)
                break;
            if (m_integerParts == 0) {
                readBack({});
                break;
            }
            // A damaged page: the read goes on where the key first reads again,
            // and from there back to the page (a row kept between two pages is
            // reached from its right only).
            std::vector<qint64> stopped = pass.last ? *pass.last : from ? *from : std::vector<qint64>{};
            stopped.resize(size_t(m_integerParts), lowest);
            from = resumeAfter(stopped);
            if (!from)
                break;
            readBack(*from);
        }
        return m_rows;
    }

private:
    struct Read
    {
        bool done = false;   // to the end of the table
        bool failed = false; // the new file refused a row
        std::optional<std::vector<qint64>> last;
    };

    QString keyList(bool descending = false) const
    {
        return descending ? m_key.join(QStringLiteral(" DESC,")) + QStringLiteral(" DESC") : m_key.join(u',');
    }

    // The rows from `from` (the key's integer parts, inclusive) on, in key order.
    Read read(const std::optional<std::vector<qint64>> &from)
    {
        QString text = QStringLiteral("SELECT %1 FROM %2").arg(m_key.join(u',') + u',' + m_columns.join(u','), m_table);
        if (from)
            text += QStringLiteral(" WHERE (%1) >= (%2)")
                        .arg(m_key.mid(0, qsizetype(from->size())).join(u','),
                             QStringList(qsizetype(from->size()), QStringLiteral("?")).join(u','));
        text += QStringLiteral(" ORDER BY ") + keyList();
        const QByteArray bytes = sql(text);
        auto statement = Sqlite::prepare(m_from, bytes.constData());
        Read result;
        if (!statement)
            return result;
        sqlite3_stmt *s = statement.get();
        if (from) {
            for (size_t i = 0; i < from->size(); ++i)
                sqlite3_bind_int64(s, int(i) + 1, (*from)[i]);
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(s)) == SQLITE_ROW) {
            if (!put(s)) {
                result.failed = true;
                return result;
            }
            std::vector<qint64> key;
            for (int i = 0; i < m_integerParts; ++i)
                key.push_back(sqlite3_column_int64(s, i));
            result.last = std::move(key);
        }
        result.done = step == SQLITE_DONE;
        return result;
    }

    // The rows before `to` (the key's integer parts; the end of the table
    // when empty), read backwards to a damaged page or to the rows put already.
    void readBack(const std::vector<qint64> &to)
    {
        QString text = QStringLiteral("SELECT %1 FROM %2").arg(m_key.join(u',') + u',' + m_columns.join(u','), m_table);
        if (!to.empty())
            text += QStringLiteral(" WHERE (%1) < (%2)")
                        .arg(m_key.mid(0, qsizetype(to.size())).join(u','),
                             QStringList(qsizetype(to.size()), QStringLiteral("?")).join(u','));
        text += QStringLiteral(" ORDER BY ") + keyList(true);
        const QByteArray bytes = sql(text);
        auto statement = Sqlite::prepare(m_from, bytes.constData());
        for (size_t i = 0; statement && i < to.size(); ++i)
            sqlite3_bind_int64(statement.get(), int(i) + 1, to[i]);
        while (statement && sqlite3_step(statement.get()) == SQLITE_ROW) {
            // Reached what the forward read put already: the rest is in.
            if (!put(statement.get()) || sqlite3_changes(m_into) == 0)
                break;
        }
    }

    // Whether the row of `s` went into the new file (or was there already).
    bool put(sqlite3_stmt *s)
    {
        sqlite3_stmt *insert = m_insert.get();
        sqlite3_reset(insert);
        const int first = int(m_key.size());
        for (int i = 0; i < int(m_columns.size()); ++i)
            sqlite3_bind_value(insert, i + 1, sqlite3_column_value(s, first + i));
        if (sqlite3_step(insert) != SQLITE_DONE)
            return false;
        m_rows += sqlite3_changes(m_into);
        return true;
    }

    // Whether a read from `key` (its integer parts) steps without error.
    bool readable(const std::vector<qint64> &key)
    {
        const QString text = QStringLiteral("SELECT 1 FROM %1 WHERE (%2) >= (%3) ORDER BY %4 LIMIT 1")
                                 .arg(m_table, m_key.mid(0, qsizetype(key.size())).join(u','),
                                      QStringList(qsizetype(key.size()), QStringLiteral("?")).join(u','), keyList());
        const QByteArray bytes = sql(text);
        auto statement = Sqlite::prepare(m_from, bytes.constData());
        if (!statement)
            return false;
        for (size_t i = 0; i < key.size(); ++i)
            sqlite3_bind_int64(statement.get(), int(i) + 1, key[i]);
        const int step = sqlite3_step(statement.get());
        return step == SQLITE_ROW || step == SQLITE_DONE;
    }

    // The smallest value above `after` at which `reads` holds (a damaged
    // page reads at no value inside it): steps doubling, then halving.
    static std::optional<qint64> firstReadable(const std::function<bool(qint64)> &reads, qint64 after)
    {
        qint64 bad = after;
        quint64 step = 1;
        qint64 good = 0;
        while (true) {
            if (bad == highest)
                return std::nullopt;
            const qint64 next = quint64(highest) - quint64(bad) < step ? highest : qint64(quint64(bad) + step);
            if (reads(next)) {
                good = next;
                break;
            }
            bad = next;
            step = step > quint64(highest) ? quint64(highest) : step * 2;
        }
        while (quint64(good) - quint64(bad) > 1) {
            const qint64 middle = qint64(quint64(bad) + (quint64(good) - quint64(bad)) / 2);
            (reads(middle) ? good : bad) = middle;
        }
        return good;
    }

    // Where a read goes on after a damaged page that stopped it after `last`.
    std::optional<std::vector<qint64>> resumeAfter(const std::vector<qint64> &last)
    {
        const qint64 a = last[0];
        if (m_integerParts == 2) {
            // Later rows of the same first part.
            const auto within = [&](qint64 first) {
                return [this, first](qint64 second) { return readable({first, second}); };
            };
            if (const auto b = firstReadable(within(a), last[1]))
                return std::vector<qint64>{a, *b};
            // The page ran on into later first parts: the first one that reads, and the tail of the one before it.
            const auto next = firstReadable([this](qint64 first) { return readable({first}); }, a);
            if (!next)
                return std::nullopt;
            if (*next - 1 > a) {
                if (readable({*next - 1, lowest}))
                    return std::vector<qint64>{*next - 1, lowest};
                if (const auto b = firstReadable(within(*next - 1), lowest))
                    return std::vector<qint64>{*next - 1, *b};
            }
            return std::vector<qint64>{*next};
        }
        if (const auto next = firstReadable([this](qint64 key) { return readable({key}); }, a))
            return std::vector<qint64>{*next};
        return std::nullopt;
    }

    sqlite3 *m_from;
    sqlite3 *m_into;
    QString m_table;
    QStringList m_columns;
    QStringList m_key;
    int m_integerParts = 0;
    SqliteStatement m_insert;
    qint64 m_rows = 0;
};

} // namespace

qint64 carryOver(sqlite3 *into, const QString &asidePath)
{
    if (!into || !startsAsDatabase(asidePath))
        return 0;
    const Sqlite::ReadOnlyOpen opened = Sqlite::openReadOnly(asidePath);
    if (!opened.db)
        return 0;
    sqlite3 *from = opened.db.get();
    const QStringList tables = tablesOf(from);
    if (tables.isEmpty() || !Sqlite::exec(into, "BEGIN IMMEDIATE"))
        return 0;
    const QStringList present = tablesOf(into);
    qint64 rows = 0;
    for (const QString &table : tables) {
        if (!present.contains(table))
            continue;
        const qint64 copied = TableCopy(from, into, table).copy();
        if (copied < 0) {
            qCWarning(lcHistory).noquote() << "the rows of a database set aside cannot be carried over:"
                                           << Sqlite::errorMessage(into);
            Sqlite::exec(into, "ROLLBACK");
            return 0;
        }
        rows += copied;
    }
    if (!Sqlite::exec(into, "COMMIT")) {
        qCWarning(lcHistory).noquote() << "the rows of a database set aside cannot be carried over:"
                                       << Sqlite::errorMessage(into);
        Sqlite::exec(into, "ROLLBACK");
        return 0;
    }
    qCInfo(lcHistory).noquote() << rows << "rows that still read were carried over from" << asidePath;
    return rows;
}

} // namespace Orlicat::RowRescue
