/*
 * Defines the general log category and masks hosts by a shortened SHA-256 digest.
 */
#include "Core/Logging.h"

#include <QCryptographicHash>

Q_LOGGING_CATEGORY(lcApp, "com.ketterby.Orlicat.app")

namespace Orlicat {

QString maskedHost(const QString &host)
{
    if (host.isEmpty())
        return QStringLiteral("<host:empty>");
    // Trimmed and lowercased first, so " Host" and "host" get one mask.
    const QByteArray digest =
        QCryptographicHash::hash(host.trimmed().toLower().toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("<host:%1>").arg(QString::fromLatin1(digest.left(4).toHex()));
}

} // namespace Orlicat
