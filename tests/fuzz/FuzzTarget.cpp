/*
 * Keeps the list of targets that registrations fill during static initialisation, and converts raw
 * input for them.
 */
#include "FuzzTarget.h"

#include <QtGlobal>

namespace Orlicat::Fuzz {

std::vector<Target> &targets()
{
    // Built on the first call, so a registration in another source file can run before this file's
    // own statics exist.
    static std::vector<Target> all;
    return all;
}

Registration::Registration(const char *name, void (*run)(Input input))
{
    targets().push_back({name, run});
}

QByteArray bytes(Input input)
{
    return QByteArray(reinterpret_cast<const char *>(input.data()), qsizetype(input.size()));
}

QString text(Input input)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(input.data()), qsizetype(input.size()));
}

void silenceLog()
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
}

} // namespace Orlicat::Fuzz
