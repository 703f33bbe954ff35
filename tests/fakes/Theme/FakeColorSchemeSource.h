/*
 * Keeps one optional colour scheme in memory, returns it through the source interface, and lets a
 * test replace it while running.
 */
#pragma once

#include "UI/Theme/ColorScheme.h"

namespace Orlicat {

// A desktop whose colour-scheme preference the test sets.
class FakeColorSchemeSource final : public ColorSchemeSource
{
    Q_OBJECT

public:
    explicit FakeColorSchemeSource(std::optional<ColorScheme> preferred = std::nullopt)
        : m_preferred(preferred)
    {
    }

    std::optional<ColorScheme> preferred() const override { return m_preferred; }

    void setPreferred(std::optional<ColorScheme> preferred)
    {
        m_preferred = preferred;
        // Fires even when the value is unchanged, and after the store, so a directly connected
        // slot reads the new one.
        Q_EMIT changed();
    }

private:
    std::optional<ColorScheme> m_preferred;
};

} // namespace Orlicat
