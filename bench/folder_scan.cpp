// The folder-size measurement against `du -s` on the same tree of 100 000
// files (1000 folders of 100 files, two levels deep), both with a warm cache.
#include "Monitors/Storage/FolderScanner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace Orlicat;

namespace {

// Times two ways of sizing one generated tree: the program's own measurement, called in this
// process, and a separate du process. Both benchmarks take the path from the same helper, which
// builds the tree on its first call, ahead of the timed loop, so neither figure includes making
// the files.
constexpr int folders = 1000;
constexpr int filesPerFolder = 100;

// Made once per run; removed at exit.
QString tree()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        for (int f = 0; f < folders; ++f) {
            // Folder 37 lands in top17/folder37, since 37 % 20 is 17; each of the 20 top folders
            // gets 50.
            const QString folder = dir.path() + QStringLiteral("/top%1/folder%2").arg(f % 20).arg(f);
            QDir().mkpath(folder);
            for (int i = 0; i < filesPerFolder; ++i) {
                QFile file(folder + QStringLiteral("/file%1").arg(i));
                // Sizes run from 1 byte (i = 0) to 3664 bytes (i = 99), so no file is meant to be
                // empty. A file that can't be created is skipped here and shows up as a wrong
                // count in the measurement.
                if (file.open(QIODevice::WriteOnly))
                    file.write(QByteArray(1 + (i * 37) % 9000, 'x'));
            }
        }
        return true;
    }();
    Q_UNUSED(made);
    return dir.path();
}

void BM_FolderScannerMeasure(benchmark::State &state)
{
    const QString root = tree();
    for (auto _ : state) {
        FolderListing::Token token;
        qint64 files = 0;
        // The count is checked as soon as this call returns, so the finished report has to arrive
        // before then; unfinished reports are ignored.
        FolderListing::measure(root, token, [&](FolderListing::Report report) {
            if (report.finished)
                files = report.fileCount;
        });
        if (files != qint64(folders) * filesPerFolder)
            state.SkipWithError("not every file was counted");
    }
    state.counters["files"] = double(folders) * filesPerFolder;
}
BENCHMARK(BM_FolderScannerMeasure)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DuSummary(benchmark::State &state)
{
    const QString root = tree();
    for (auto _ : state) {
        QProcess du;
        du.start(QStringLiteral("/usr/bin/du"), {QStringLiteral("-s"), root});
        if (!du.waitForFinished(120'000) || du.exitCode() != 0)
            state.SkipWithError("du failed");
    }
}
// du works in a child process, whose processor time is not this thread's, so wall time is the
// figure to compare.
BENCHMARK(BM_DuSummary)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
