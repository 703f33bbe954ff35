#pragma once

#include "FuzzTarget.h"
#include "Platform/SysRoot.h"

#include <QTemporaryDir>

namespace Orlicat::Fuzz {

// A machine root in a temporary folder, rewritten from each input for readers
// that take a SysRoot. The input holds files, each a line "@relative/path"
// followed by its content:
//
//   @sys/class/hwmon/hwmon0/name
//   coretemp
//   @sys/class/hwmon/hwmon0/temp1_input
//   45000
//
// "@path -> target" makes a symbolic link (sysfs is full of them); its target
// is relative and stays inside the folder. Path components are letters, digits
// and "_.:+-" plus the backslash of udev's escapes ("." and ".." excepted, but
// for ".." in link targets), so nothing is written or linked outside the
// folder. Text before the first "@" line is ignored; at most 64 files are
// written.
class FuzzRoot
{
public:
    FuzzRoot();

    // Empties the folder and writes the files of `input`.
    void write(Input input);
    // Empties the folder and writes `content` at one path.
    void writeFile(const QString &relativePath, QByteArrayView content);

    SysRoot root() const { return SysRoot(m_folder.path()); }

private:
    void clear();
    void put(QByteArrayView header, QByteArrayView content);

    QTemporaryDir m_folder;
};

} // namespace Orlicat::Fuzz
