#pragma once

class QWidget;

namespace Orlicat {

// On `page`, the wheel over a slider, drop-down or number field that does not
// have the focus scrolls the page and leaves the value alone, as desktop
// settings do: a setting changes only by a deliberate act. A control takes the
// wheel once focused (by a click or Tab); the wheel itself no longer gives it
// the focus. Controls added to the page later are covered too.
void scrollPageOverControls(QWidget *page);

} // namespace Orlicat
