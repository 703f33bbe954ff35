#pragma once

#include "Alerts/Pillar.h"

#include <QtGlobal>

#include <functional>
#include <optional>

namespace Orlicat {

// The tray item: the glyph and readouts drawn from the alert engine's worst level.
class AbstractStatusItem
{
public:
    virtual ~AbstractStatusItem() = default;
    // Redraws from the current statuses; skipped by the item when nothing changed.
    virtual void update() = 0;
    // Called when the item is clicked (left or right button).
    std::function<void()> onClicked;
};

// No tray: nothing to draw.
class NoStatusItem final : public AbstractStatusItem
{
public:
    void update() override {}
};

// The window shown under the tray item.
class AbstractPopover
{
public:
    virtual ~AbstractPopover() = default;
    virtual bool isShown() const = 0;
    virtual void show() = 0;
    virtual void close() = 0;
    // Transient: closes when the user clicks elsewhere.
    virtual void setTransient(bool transient) = 0;
    // Shows it for a notification about `pillar`, with the process `pid` highlighted.
    virtual void show(std::optional<qint32> pid, Pillar pillar) = 0;
    // Opens it with onboarding as soon as the tray can show it.
    virtual void showOnboardingWhenMenuBarIsReady(int attemptsLeft) = 0;
    // Opens the window instead when no tray shows the item by then.
    virtual void showTrayAdviceUnlessInTray(int attemptsLeft) { Q_UNUSED(attemptsLeft) }
};

// No popover: never shown.
class NoPopover final : public AbstractPopover
{
public:
    bool isShown() const override { return false; }
    void show() override {}
    void close() override {}
    void setTransient(bool) override {}
    void show(std::optional<qint32>, Pillar) override {}
    void showOnboardingWhenMenuBarIsReady(int) override {}
};

} // namespace Orlicat
