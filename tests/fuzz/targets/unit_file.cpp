// systemd user units and autostart entries read by the background-item index.
#include "FuzzTarget.h"
#include "Platform/KeyFile.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const QByteArray text = bytes(input);
    KeyFile::parse(text, KeyFile::Syntax::Unit);
    KeyFile::parse(text, KeyFile::Syntax::DesktopEntry);
}

const Registration registration{"unit_file", run};

} // namespace
} // namespace Orlicat::Fuzz
