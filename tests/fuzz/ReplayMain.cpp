// Feeds every target's seed corpus and every saved finding to its parser once,
// without a fuzzing engine, so that a fixed finding stays fixed. A target
// without seeds, or a corpus folder without a target, fails the run.
//
//   orlicat_fuzz_replay                      every target
//   orlicat_fuzz_replay <target> <file>…     the given inputs of one target
#include "FuzzTarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace Orlicat::Fuzz;

namespace {

const Target *findTarget(const QString &name)
{
    for (const Target &target : targets()) {
        if (name == QLatin1String(target.name))
            return &target;
    }
    return nullptr;
}

bool replayFile(const Target &target, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return false;
    }
    const QByteArray data = file.readAll();
    // Named first, so that a crash shows which input made it.
    std::fprintf(stderr, "%s: %s\n", target.name, qPrintable(path));
    target.run({reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size())});
    return true;
}

// The inputs of one folder, in name order; none when it does not exist.
QStringList inputsIn(const QString &folder)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        if (name != QLatin1String(".gitkeep"))
            paths.append(dir.filePath(name));
    }
    return paths;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    silenceLog();
    const QStringList arguments = application.arguments().mid(1);

    if (!arguments.isEmpty()) {
        const Target *target = findTarget(arguments.first());
        if (!target) {
            std::fprintf(stderr, "no target %s\n", qPrintable(arguments.first()));
            return 2;
        }
        bool ok = true;
        for (const QString &path : arguments.mid(1))
            ok = replayFile(*target, path) && ok;
        return ok ? 0 : 1;
    }

    const QString base = QStringLiteral(ORLICAT_FUZZ_DIR);
    bool ok = true;
    for (const QString &folder : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
        for (const QString &name : QDir(base + QLatin1Char('/') + folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (!findTarget(name)) {
                std::fprintf(stderr, "%s/%s belongs to no target\n", qPrintable(folder), qPrintable(name));
                ok = false;
            }
        }
    }
    for (const Target &target : targets()) {
        const QString name = QString::fromLatin1(target.name);
        const QStringList seeds = inputsIn(base + QStringLiteral("/corpus/") + name);
        const QStringList findings = inputsIn(base + QStringLiteral("/regressions/") + name);
        if (seeds.isEmpty()) {
            std::fprintf(stderr, "%s has no seed corpus\n", target.name);
            ok = false;
        }
        for (const QString &path : seeds + findings)
            ok = replayFile(target, path) && ok;
        std::printf("%-20s %3lld seeds, %3lld saved findings\n", target.name, qlonglong(seeds.size()),
                    qlonglong(findings.size()));
    }
    return ok ? 0 : 1;
}
