#pragma once

#include "Platform/Storage/BlockDevices.h"
#include "Platform/Storage/FileSystemSpace.h"

#include <QHash>
#include <QStringList>

namespace Orlicat {

// File system space set by the test; remembers which paths were asked.
class FakeFileSystemSpace final : public FileSystemSpaceSource
{
public:
    QHash<QString, FileSystemSpace> spaces;
    mutable QStringList asked;

    std::optional<FileSystemSpace> space(const QString &path) const override
    {
        asked.append(path);
        const auto it = spaces.constFind(path);
        if (it == spaces.constEnd())
            return std::nullopt;
        return *it;
    }
};

// Block device facts set by the test, by device path.
class FakeBlockDevices final : public BlockDeviceSource
{
public:
    QHash<QString, BlockDeviceFacts> devices;
    mutable QStringList asked;

    std::optional<BlockDeviceFacts> facts(const QString &device) const override
    {
        asked.append(device);
        const auto it = devices.constFind(device);
        if (it == devices.constEnd())
            return std::nullopt;
        return *it;
    }
};

} // namespace Orlicat
