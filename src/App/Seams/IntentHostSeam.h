#pragma once

#include "App/Seams/WindowSection.h"

#include <functional>

namespace Orlicat {

// The verbs other programs call on the running application (D-Bus and the
// command line), and deep links.
class AbstractIntentHost
{
public:
    virtual ~AbstractIntentHost() = default;
    // Opens an `orlicat://` link handed over by a second launch.
    virtual void open(const QString &url) = 0;
};

// Answers no verbs; links are ignored.
class NoIntentHost final : public AbstractIntentHost
{
public:
    void open(const QString &) override {}
};

} // namespace Orlicat
