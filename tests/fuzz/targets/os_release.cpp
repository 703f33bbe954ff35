// /etc/os-release and /etc/machine-info: the same KEY=value syntax, read as
// text and through the readers that pick the system's name and the
// computer's.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/Machine/MachineFacts.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const QByteArray text = bytes(input);
    parseOsRelease(text);

    static FuzzRoot root;
    root.writeFile(QStringLiteral("etc/os-release"), text);
    readOsRelease(root.root());
    root.writeFile(QStringLiteral("etc/machine-info"), text);
    readComputerName(root.root());
}

const Registration registration{"os_release", run};

} // namespace
} // namespace Orlicat::Fuzz
