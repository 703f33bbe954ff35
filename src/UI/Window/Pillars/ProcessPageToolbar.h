#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace Orlicat {

class ProcessDetailPage;

// The process page's items as toolbar buttons, for the window's toolbar:
// rebuilt when the page's items change, each click handed back to the page.
class ProcessPageToolbar final : public QWidget
{
    Q_OBJECT

public:
    explicit ProcessPageToolbar(ProcessDetailPage &page, QWidget *parent = nullptr);

private:
    void rebuild();

    QPointer<ProcessDetailPage> m_page;
    QHBoxLayout *m_row;
};

} // namespace Orlicat
