// The stored speed-test results (speedtests.json). What reads must be written
// back and read again unchanged.
#include "FuzzRoot.h"
#include "FuzzTarget.h"
#include "History/SpeedTestStore.h"

#include <cstdlib>

namespace Orlicat::Fuzz {
namespace {

void run(Input input)
{
    static FuzzRoot folder;
    folder.writeFile(QStringLiteral("speedtests.json"), QByteArrayView(bytes(input)));
    const QString path = folder.root().root() + QStringLiteral("/speedtests.json");
    const QList<SpeedTestResult> results = SpeedTestStore::read(path);

    const SpeedTestStore::Encoded encoded = SpeedTestStore::encode(results);
    if (encoded.error)
        return;
    folder.writeFile(QStringLiteral("speedtests.json"), encoded.json);
    if (SpeedTestStore::read(path) != results)
        std::abort();
}

const Registration registration{"speedtest_history", run};

} // namespace
} // namespace Orlicat::Fuzz
