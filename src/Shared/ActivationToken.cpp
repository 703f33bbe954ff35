/*
 * Picks the first well-formed startup token from two environment variables.
 */
#include "Shared/ActivationToken.h"

#include <QtGlobal>

#include <algorithm>

namespace Orlicat::ActivationToken {

namespace {

constexpr qsizetype maxLength = 256;

} // namespace

bool isWellFormed(const QString &token)
{
    if (token.isEmpty() || token.size() > maxLength)
        return false;
    // Leaves visible ASCII only: space (0x20), DEL (0x7f) and control characters such as line
    // breaks fail.
    return std::all_of(token.cbegin(), token.cend(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

QString fromEnvironment()
{
    // A malformed first variable falls through to the second.
    for (const char *name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QString token = qEnvironmentVariable(name);
        if (isWellFormed(token))
            return token;
    }
    return {};
}

} // namespace Orlicat::ActivationToken
