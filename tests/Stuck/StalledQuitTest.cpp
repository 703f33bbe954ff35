// The real program's end while its data home does not answer: no file of the
// home is mapped into the process, so nothing of it waits for the home's
// server once the program has left its writes behind.
#include "PassThroughFolder.h"
#include "support/RunningOrlicat.h"
#include "support/Slowdown.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <iostream>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Orlicat;
using TestSupport::PassThroughFolder;
using TestSupport::RunningOrlicat;
using TestSupport::spinUntil;

namespace {

// The quit's own limit (what does not end within its deadline, 2.5 s, is left behind), with room for a loaded machine.
constexpr int dataHomeQuitLimitMs = 4000 * TestSupport::slowdown;

// Whether the folder holds a file whose name ends with `suffix`.
bool holdsFileEndingIn(const QString &folder, const QString &suffix)
{
    return !QDir(folder).entryList({QLatin1Char('*') + suffix}, QDir::Files).isEmpty();
}

// Answers the folder again when it goes: declared after the program, it goes
// first, so that nothing the test ends waits on the stopped folder.
struct AnswerAtEnd
{
    PassThroughFolder &folder;
    ~AnswerAtEnd() { folder.answer(); }
};

} // namespace

// The data home's server stops while the stores are open; the quit leaves the
// writes that wait on it behind and the process ends within the quit's limit,
// not once the server answers again. The stores' write-ahead index is in the
// process's memory meanwhile: no -shm file is made in the folder.
TEST(StalledDataHome, TheProcessEndsWithinTheQuitsLimit)
{
    if (const QString why = TestSupport::whyNoOwnNetwork(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    PassThroughFolder folder(home);
    if (!folder.whyNot().isEmpty())
        GTEST_SKIP() << folder.whyNot().toStdString();
    std::vector<std::future<void>> looks;
    std::optional<RunningOrlicat> orlicat;
    const AnswerAtEnd answerAtEnd{folder};
    orlicat.emplace();
    ASSERT_TRUE(orlicat->whyNot().isEmpty()) << orlicat->whyNot().toStdString();
    ASSERT_TRUE(orlicat->waitForLog("Orlicat: running")) << orlicat->log().constData();
    // Every store has opened its file and read its log's index by then.
    const QString stores = folder.backing(QStringLiteral("orlicat"));
    ASSERT_TRUE(spinUntil([&] {
        return QFile::exists(stores + QStringLiteral("/history.sqlite-wal"))
            && QFile::exists(stores + QStringLiteral("/processes.sqlite-wal"))
            && QFile::exists(stores + QStringLiteral("/events.sqlite-wal"));
    })) << QDir(stores).entryList().join(u' ').toStdString();
    EXPECT_FALSE(holdsFileEndingIn(stores, QStringLiteral("-shm"))) << QDir(stores).entryList().join(u' ').toStdString();

    // Stopped once a look of the test's own waits for it.
    bool isStopped = false;
    for (int attempt = 0; attempt < 5 && !isStopped; ++attempt) {
        folder.stop();
        looks.push_back(std::async(std::launch::async, [path = QFile::encodeName(home)] {
            if (const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); fd >= 0)
                ::close(fd);
        }));
        isStopped = looks.back().wait_for(std::chrono::seconds(1)) == std::future_status::timeout;
    }
    ASSERT_TRUE(isStopped) << "the home's server did not stop";

    QElapsedTimer quitting;
    quitting.start();
    const bool ended = orlicat->terminate(3 * dataHomeQuitLimitMs);
    const qint64 endedMs = quitting.elapsed();
    std::cout << "[ figures  ] data home stopped at the quit: the process "
              << (ended ? "ended in " + std::to_string(endedMs) + " ms" : std::string("had not ended after ") + std::to_string(endedMs) + " ms")
              << std::endl;
    EXPECT_TRUE(ended && endedMs < dataHomeQuitLimitMs) << orlicat->log().right(4000).constData();
    EXPECT_TRUE(orlicat->log().contains("history's last writes did not end in time; left behind"))
        << orlicat->log().right(4000).constData();
}
