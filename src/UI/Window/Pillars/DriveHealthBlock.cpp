/*
 * Builds the drive-health part of the disk page and refills it from an optional model. The widgets
 * are laid out once, and later calls change only their content and visibility.
 */
#include "UI/Window/Pillars/DriveHealthBlock.h"

#include "UI/Popover/SectionBlocks.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Divider.h"
#include "Kit/Fonts.h"
#include "UI/Window/Pillars/DiskPage.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Orlicat {

DriveHealthBlock::DriveHealthBlock(QWidget *parent)
    : QWidget(parent)
    , m_summary(new ClampedText(4))
    , m_stats(new StatRow)
{
    auto *healthColumn = new QVBoxLayout(this);
    healthColumn->setContentsMargins(0, 0, 0, 0);
    healthColumn->setSpacing(0);
    auto *healthHead = new QWidget;
    auto *healthHeadColumn = new QVBoxLayout(healthHead);
    healthHeadColumn->setContentsMargins(20, 12, 20, 0);
    healthHeadColumn->setSpacing(4);
    healthHeadColumn->addWidget(new SectionLabel(QCoreApplication::translate("DiskPage", "Drive health")));
    m_summary->setFont(styledFont(TextStyle::body));
    healthHeadColumn->addWidget(m_summary);
    healthColumn->addWidget(healthHead);
    healthColumn->addWidget(m_stats);
    healthColumn->addWidget(new Divider);
}

void DriveHealthBlock::setHealth(const std::optional<DriveHealthModel> &health)
{
    // Without a value the whole block hides, divider included, and the labels keep their old text
    // until a value returns.
    setVisible(health.has_value());
    if (health) {
        m_summary->setText(health->summary);
        m_summary->setColor(health->summaryColor);
        // The row gets new figures only when they differ from those it holds, so an unchanged
        // reading leaves it alone.
        if (health->stats != m_stats->stats())
            m_stats->setStats(health->stats);
    }
}

} // namespace Orlicat
