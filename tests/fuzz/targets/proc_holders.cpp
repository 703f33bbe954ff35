// The search for the processes that keep a volume busy: descriptor links,
// mapped files, working and root folders of every process in a temporary
// root. The text before the first "@" line is the mount point looked for;
// links in the tree are relative, so a relative mount point finds them.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Monitors/Storage/VolumeEjector.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const QByteArray all = bytes(input);
    const qsizetype end = all.startsWith('@') ? 0 : all.indexOf("\n@");
    QString mount = QString::fromUtf8(end < 0 ? all : all.first(end)).trimmed();
    if (mount.isEmpty())
        mount = QStringLiteral("/media/usb");

    static FuzzRoot root;
    root.write(input);
    // One application with an install prefix, so that the owner search walks up.
    RunningApplication app;
    app.pid = 10;
    app.name = QStringLiteral("Editor");
    app.bundlePath = QStringLiteral("/opt/editor");
    VolumeEjector::blockingProcesses(mount, {app}, root.root());
}

const Registration registration{"proc_holders", run};

} // namespace
} // namespace Orlicat::Fuzz
