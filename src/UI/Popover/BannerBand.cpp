/*
 * Stacks rows in one column that ends in a hairline.
 */
#include "UI/Popover/BannerBand.h"

#include "UI/Theme/Divider.h"

#include <QVBoxLayout>

namespace Orlicat {

BannerBand::BannerBand(QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_divider(new Divider(Qt::Horizontal, this))
{
    m_divider->setObjectName(QStringLiteral("divider"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_column->addWidget(m_divider);
}

void BannerBand::addRow(QWidget *row)
{
    // The divider stays last, so count() - 1 is its index: the first row enters at 0, the next at
    // 1.
    m_column->insertWidget(m_column->count() - 1, row);
}

} // namespace Orlicat
