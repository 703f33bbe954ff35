#pragma once

#include <QWidget>

class QAbstractButton;
class QLineEdit;
class QVBoxLayout;

namespace Orlicat {

class FormActionButton;
class PingTargetList;

// The ping targets being edited: one field with a remove button per entry of
// the working copy, and "Add target" while fewer than five. Typing
// marks the copy edited; Return, leaving the field and a removal store it.
class PingTargetEditor final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxTargets = 5;

    explicit PingTargetEditor(PingTargetList &targets, QWidget *parent = nullptr);

    QList<QLineEdit *> fields() const;
    QAbstractButton *removeButton(int index) const;
    FormActionButton *addButton() const { return m_add; }

private:
    void show();

    PingTargetList &m_targets;
    QVBoxLayout *m_rows;
    FormActionButton *m_add;
};

} // namespace Orlicat
