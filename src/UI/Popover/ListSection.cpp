/*
 * Builds the frame shared by list blocks: a header line, the empty line and a row area in one
 * column. Subclasses add widgets below the rows through columnLayout().
 */
#include "UI/Popover/ListSection.h"

#include "UI/Popover/SectionBlocks.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Orlicat {

ListSection::ListSection(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_header(new QHBoxLayout)
    , m_empty(new DetailText(1))
    , m_rowLayout(new QVBoxLayout)
    , m_column(new QVBoxLayout(this))
{
    m_header->setSpacing(6);
    m_header->addWidget(new SectionLabel(title), 0, Qt::AlignVCenter);
    m_header->addStretch(1);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(6);
    m_column->setContentsMargins(14, 10, 14, 10);
    m_column->setSpacing(6);
    m_column->addLayout(m_header);
    m_column->addWidget(m_empty);
    m_column->addLayout(m_rowLayout);
}

// Uses isHidden(), not isVisible(), so shown rows count even while the block itself is off screen.
QList<QAbstractButton *> ListSection::rows() const
{
    QList<QAbstractButton *> visible;
    for (QAbstractButton *row : m_rows)
        if (!row->isHidden())
            visible.append(row);
    return visible;
}

void ListSection::addHeaderControl(QWidget *control)
{
    m_header->addWidget(control, 0, Qt::AlignVCenter);
}

// Layout and list grow together, so index i in m_rows is also the i-th line on screen.
void ListSection::append(QAbstractButton *row)
{
    m_rowLayout->addWidget(row);
    m_rows.append(row);
}

} // namespace Orlicat
