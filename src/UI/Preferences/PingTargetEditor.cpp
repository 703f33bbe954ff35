/*
 * Keeps one row, a field and a remove button, for each entry of the PingTargetList, with row i
 * showing entry i. The buttons and typing act on the list, and its changed signal runs show(),
 * which adds or drops rows at the end and then corrects the texts. Typing calls setAt(), while
 * save() waits for the end of the edit.
 */
#include "UI/Preferences/PingTargetEditor.h"

#include "UI/Preferences/PreferenceBlocks.h"
#include "UI/Preferences/PreferencesFormParts.h"
#include "Kit/ButtonStyles.h"
#include "Kit/Fonts.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

// Marks the remove button, so removeButton() can tell it from any other button found below the
// row.
const char removeProperty[] = "pingTargetRemove";

} // namespace

PingTargetEditor::PingTargetEditor(PingTargetList &targets, QWidget *parent)
    : QWidget(parent)
    , m_targets(targets)
    , m_rows(new QVBoxLayout)
    , m_add(new FormActionButton(tr("Add target")))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(6);
    layout->addLayout(m_rows);
    layout->addWidget(m_add, 0, Qt::AlignLeading);
    connect(m_add, &FormActionButton::clicked, this, [this] { m_targets.add(); });
    connect(&targets, &PingTargetList::changed, this, &PingTargetEditor::show);
    show();
}

QList<QLineEdit *> PingTargetEditor::fields() const
{
    // One field per row, in row order: show() relies on this when it compares shown[i] with
    // targets[i].
    QList<QLineEdit *> found;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (QWidget *row = m_rows->itemAt(i)->widget())
            found.append(row->findChild<QLineEdit *>());
    }
    return found;
}

QAbstractButton *PingTargetEditor::removeButton(int index) const
{
    if (index < 0 || index >= m_rows->count())
        return nullptr;
    for (QAbstractButton *child : m_rows->itemAt(index)->widget()->findChildren<QAbstractButton *>()) {
        if (child->property(removeProperty).toBool())
            return child;
    }
    return nullptr;
}

void PingTargetEditor::show()
{
    const QStringList targets = m_targets.targets();
    // Rows come and go with the entries; a field whose text is already shown is left alone, cursor and all.
    while (m_rows->count() > targets.size()) {
        // The row may hold the button being clicked: it goes once the click is over.
        QLayoutItem *item = m_rows->takeAt(m_rows->count() - 1);
        // deleteLater() leaves the row a child of the editor until the event loop runs, so it is
        // hidden at once.
        item->widget()->hide();
        item->widget()->deleteLater();
        // takeAt() hands the layout item to the caller; deleting it does not delete the widget.
        delete item;
    }
    while (m_rows->count() < targets.size()) {
        // The captured index stays right because only the last row is ever dropped. Removing entry
        // 1 of a, b, c leaves a, c: row 2 goes and row 1 gets the text c.
        const int index = m_rows->count();
        auto *field = new QLineEdit;
        field->setPlaceholderText(QStringLiteral("1.1.1.1"));
        field->setFont(styledFont(TextStyle::subheadline));
        field->setFixedWidth(120);
        field->setAccessibleName(tr("Ping target"));
        auto *remove = new IconButton;
        remove->setIcon(formSymbolIcon(QStringLiteral("minus.circle"), QSize(20, 18), QRectF(3.5, 2.5, 13, 13)));
        remove->setIconSize(QSize(20, 18));
        remove->setToolTip(tr("Remove target"));
        remove->setAccessibleName(tr("Remove target"));
        remove->setProperty(removeProperty, true);
        auto *row = new PreferenceRow(index == 0 ? tr("Ping target") : QString());
        row->addControl(field);
        row->addControl(remove);
        connect(field, &QLineEdit::textEdited, this,
                [this, index](const QString &text) { m_targets.setAt(index, text); });
        // The edit ends with Return or when the field loses focus: only then is it stored.
        connect(field, &QLineEdit::editingFinished, this, [this] { m_targets.save(); });
        connect(remove, &QAbstractButton::clicked, this, [this, index] { m_targets.remove(index); });
        m_rows->addWidget(row);
    }
    const QList<QLineEdit *> shown = fields();
    for (int i = 0; i < shown.size(); ++i) {
        if (shown[i]->text() != targets[i]) {
            // setText() would send textChanged. textEdited comes from user edits alone, so this
            // correction does not run setAt().
            const QSignalBlocker quiet(shown[i]);
            shown[i]->setText(targets[i]);
        }
        // The last remaining target cannot be removed.
        removeButton(i)->setEnabled(targets.size() > 1);
    }
    setPresent(m_add, targets.size() < maxTargets);
}

} // namespace Orlicat
