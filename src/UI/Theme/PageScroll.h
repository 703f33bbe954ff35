#pragma once

class QScrollArea;
class QWidget;

namespace Orlicat {

// Fills `page` with a frameless area that scrolls `content` up and down, its
// width following the page's; the page's background shows through both.
QScrollArea *scrollOnPage(QWidget *page, QWidget *content);

} // namespace Orlicat
