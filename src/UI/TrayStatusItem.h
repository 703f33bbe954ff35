#pragma once

#include "App/Seams/StatusItemSeam.h"

#include <memory>

namespace Orlicat {

class PlaceholderTrayIcon;

// The tray item on desktops that have a tray: the placeholder glyph until the
// drawn status item replaces it; nothing on desktops without one.
class TrayStatusItem final : public AbstractStatusItem
{
public:
    TrayStatusItem();
    ~TrayStatusItem() override;

    void update() override {}
    bool isShown() const { return m_icon != nullptr; }

private:
    std::unique_ptr<PlaceholderTrayIcon> m_icon;
};

} // namespace Orlicat
