/*
 * Passes a process id from a running instance to its successor through the environment: one
 * function starts the successor with it, the other collects it there.
 */
#include "Platform/Desktop/Relaunch.h"

#include "Core/UserHomes.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

namespace Orlicat::Relaunch {

bool startNewInstance(const QString &program)
{
    QProcess process;
    process.setProgram(program);
    QProcessEnvironment environment = UserHomes::forChildren(QProcessEnvironment::systemEnvironment());
    environment.insert(QLatin1String(replacesVariable), QString::number(QCoreApplication::applicationPid()));
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached();
}

qint64 takeReplacedProcess()
{
    bool ok = false;
    const qint64 pid = qEnvironmentVariable(replacesVariable).toLongLong(&ok);
    // Cleared even when the value is no valid number, so a second call returns 0.
    qunsetenv(replacesVariable);
    return ok && pid > 0 ? pid : 0;
}

} // namespace Orlicat::Relaunch
