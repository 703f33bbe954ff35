#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

namespace Orlicat {

// The next digest date kept across runs in a file of the data folder, which
// may sit on a home that stops answering: read and written off the event
// loop, in order. An empty path keeps nothing.
class DigestDateFile final
{
public:
    explicit DigestDateFile(QString path);

    // Reads the kept date; it is known once `hasRead()`, unless `context` went first.
    void read(QObject *context);
    void store(const std::optional<QDateTime> &date) const;

    bool hasRead() const { return m_stored.has_value(); }
    // The date the last run kept, once read.
    std::optional<std::optional<QDateTime>> stored() const { return m_stored; }

private:
    QString m_path;
    std::optional<std::optional<QDateTime>> m_stored;
};

} // namespace Orlicat
