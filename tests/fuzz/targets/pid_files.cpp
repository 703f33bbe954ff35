// /proc/<pid>/stat, status and io: each input is fed to all three parsers,
// and read through the reader from a process folder of a temporary root.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "Platform/Proc/ProcReader.h"

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    const std::string_view text(reinterpret_cast<const char *>(input.data()), input.size());
    ProcReader::parseStat(text);
    ProcReader::parseStatus(text);
    ProcReader::parseIo(text);

    // The whole reader on a tree written from the input ("@proc/42/stat" …).
    static FuzzRoot root;
    root.write(input);
    ProcReader reader(root.root(), 100);
    std::vector<qint32> pids;
    reader.listPids(pids);
    for (const qint32 pid : pids) {
        ProcHandles handles;
        reader.sample(pid, &handles);
        reader.sample(pid, &handles);
        reader.executableName(pid);
    }
}

const Registration registration{"pid_files", run};

} // namespace
} // namespace Orlicat::Fuzz
