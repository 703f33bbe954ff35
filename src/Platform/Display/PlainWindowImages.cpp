#include "Platform/Display/PlainWindowImages.h"

#include <QByteArray>
#include <QtGlobal>

#include <utility>

namespace Orlicat {

namespace {

// Read by the xcb plugin once, when it connects to the server.
constexpr char noSharedImages[] = "QT_XCB_NO_MITSHM";

} // namespace

PlainWindowImages::PlainWindowImages()
    : m_asked(!qEnvironmentVariableIsSet(noSharedImages))
{
    if (m_asked)
        qputenv(noSharedImages, QByteArrayLiteral("1"));
}

void PlainWindowImages::release()
{
    if (std::exchange(m_asked, false))
        qunsetenv(noSharedImages);
}

} // namespace Orlicat
