#include <QCoreApplication>

#include <benchmark/benchmark.h>

// Shared by every benchmark program: monitors and stores need an application
// object for their timers and queued results.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
