#include "Platform/Machine/ProcessHeap.h"

#include "support/ProcessEnd.h"
#include "support/Slowdown.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace Orlicat {
namespace {

#if defined(M_ARENA_MAX) && !defined(__SANITIZE_ADDRESS__)
// The heaps the C library's allocator keeps, as its own report lists them.
int heapCount()
{
    char *text = nullptr;
    std::size_t size = 0;
    FILE *report = open_memstream(&text, &size);
    if (!report)
        return -1;
    malloc_info(0, report);
    std::fclose(report);
    const std::string xml(text, size);
    std::free(text);
    int count = 0;
    for (std::size_t at = xml.find("<heap nr="); at != std::string::npos; at = xml.find("<heap nr=", at + 1))
        ++count;
    return count;
}
#endif

// Threads that allocate at the same time would each get a heap of their own.
// The child half of the case below: run in a process of its own.
TEST(ProcessHeapChild, DISABLED_ThreadsThatAllocateTogether)
{
#if defined(M_ARENA_MAX) && !defined(__SANITIZE_ADDRESS__)
    ProcessHeap::shareOneHeap();
    constexpr int threadCount = 6;
    std::barrier together(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&together] {
            together.arrive_and_wait();
            std::vector<std::string> kept;
            for (int n = 0; n < 2000; ++n)
                kept.emplace_back(std::string(200, 'x'));
            together.arrive_and_wait();
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(heapCount(), 1);
#endif
}

// The allocator keeps every heap it has made, and the tests before this one
// in the same process made theirs: the heaps are counted in a process of
// their own, which shares one heap from its start as the program does.
TEST(ProcessHeap, ThreadsThatAllocateTogetherShareOneHeap)
{
#if !defined(M_ARENA_MAX) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the allocator is not the C library's";
#else
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ProcessHeapChild.DISABLED_ThreadsThatAllocateTogether")});
    ASSERT_TRUE(TestSupport::endsWithin(child, 30'000 * TestSupport::slowdown));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.constData();
    EXPECT_EQ(child.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.constData();
#endif
}

} // namespace
} // namespace Orlicat
