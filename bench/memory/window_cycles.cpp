// Heap kept per opening and closing of the main window and of the popover:
// the program as main.cpp builds it, on the fakes, offscreen. Prints the heap
// in use after a warm-up and after N cycles of each, and the difference per
// cycle. Usage: bench_window_cycles [cycles] [warm-up cycles] [window|popover|both] [abandon]
// With ORLICAT_CYCLES_CLEAR_PIXMAPS set, Qt's pixmap cache (bounded) is emptied
// before each reading, to tell its growth from memory kept elsewhere.
// "abandon" ends the program without tearing it down, so that a heap profiler
// (heaptrack) lists everything still held as leaked.
#include "Flows/ProgramFixture.h"
#include "UI/Popover/PopoverHost.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QPixmapCache>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace Orlicat;

namespace {

const bool clearPixmapCache = qEnvironmentVariableIsSet("ORLICAT_CYCLES_CLEAR_PIXMAPS");

// Bytes handed out by malloc and not yet freed, in every arena.
long long heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

void measure(const char *what, int warmUp, int cycles, const std::function<bool()> &cycle)
{
    // Runs `count` cycles and returns the heap in use after them.
    const auto run = [&](int count) {
        for (int i = 0; i < count; ++i) {
            if (!cycle()) {
                std::fprintf(stderr, "%s: a cycle failed\n", what);
                std::exit(1);
            }
        }
        if (clearPixmapCache)
            QPixmapCache::clear();
        return heapInUse();
    };
    const long long before = run(warmUp);
    const long long after = run(cycles);
    // Widgets or windows left behind would show here.
    std::printf("%-8s live: %lld windows, %lld widgets\n", what, static_cast<long long>(QGuiApplication::allWindows().size()),
                static_cast<long long>(QApplication::allWidgets().size()));
    std::printf("%-8s heap after %d warm-up cycles %lld B, after %d more %lld B: %.0f B per cycle\n", what, warmUp,
                before, cycles, after, double(after - before) / cycles);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    TestSupport::prepareEnvironment();
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")).toUtf8());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orlicat"));
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 120;
    const int warmUp = argc > 2 ? std::atoi(argv[2]) : 10;
    const QString which = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral("both");
    const bool abandon = argc > 4 && QByteArray(argv[4]) == "abandon";

    Flows::Program program;
    Flows::settle();
    // As a person opens it: the popover's "Open Window" button.
    const auto window = [&] {
        if (!program.openWindow())
            return false;
        program.window()->close();
        Flows::settle();
        return program.window() == nullptr;
    };
    const auto popover = [&] {
        if (!program.openPopover())
            return false;
        program.popover().closePopover();
        Flows::settle();
        return !program.isPopoverShown();
    };
    if (which != QLatin1String("popover"))
        measure("window", warmUp, cycles, window);
    if (which != QLatin1String("window"))
        measure("popover", warmUp, cycles, popover);
    if (abandon)
        std::_Exit(0);
    return 0;
}
