#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;

namespace Orlicat {

class ProcessPageActions;

// The process page's items as toolbar buttons, for the window's toolbar:
// rebuilt when the items change, each click handed back to the page's actions.
class ProcessPageToolbar final : public QWidget
{
    Q_OBJECT

public:
    explicit ProcessPageToolbar(ProcessPageActions &actions, QWidget *parent = nullptr);

private:
    void rebuild();

    QPointer<ProcessPageActions> m_actions;
    QHBoxLayout *m_row;
};

} // namespace Orlicat
