#pragma once

#include "Core/TimeSeries.h"
#include "Platform/Storage/StorageSources.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace Orlicat {

// The root volume's name and space, as last read.
class RootVolume final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    QString volumeName() const;
    std::optional<std::uint64_t> availableBytes() const { return m_availableBytes; }
    std::optional<std::uint64_t> totalBytes() const { return m_totalBytes; }
    std::uint64_t purgeableBytes() const { return m_purgeableBytes; }
    const TimeSeries &availableHistory() const { return m_availableHistory; }

    // A label read from the root's device; an empty one keeps the name.
    void applyLabel(const QString &label);
    void applySpace(const FileSystemSpace &space, const QDateTime &now);

    // The root file system's label; empty when it has none or cannot be read.
    static QString rootVolumeLabel(const StorageSources &sources);
    // How long the root's file system may take to tell its space (a network root may not answer).
    static constexpr std::chrono::milliseconds rootSpaceWait{1500};

private:
    QString m_volumeName; // empty: the translated default
    std::optional<std::uint64_t> m_availableBytes;
    std::optional<std::uint64_t> m_totalBytes;
    std::uint64_t m_purgeableBytes = 0; // Linux has no purgeable space
    TimeSeries m_availableHistory;
};

} // namespace Orlicat
