/*
 * Shows the battery's long-term health as a sentence over a chart, both taken from one
 * BatteryHealthModel. The layout is built once; setHealth() fills it or hides the block, and the
 * sentence's colour follows the palette separately.
 */
#include "UI/Window/Pillars/BatteryHealthBlock.h"

#include "UI/Charts/CanvasChart.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ClampedText.h"
#include "UI/Theme/Divider.h"
#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Orlicat {

BatteryHealthBlock::BatteryHealthBlock(QWidget *parent)
    : QWidget(parent)
    , m_sentence(new WrappingLabel)
    , m_chart(new CanvasChart)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Divider);
    auto *health = new QWidget;
    auto *healthColumn = new QVBoxLayout(health);
    healthColumn->setContentsMargins(20, 12, 20, 12);
    healthColumn->setSpacing(8);
    healthColumn->addWidget(new SectionLabel(QCoreApplication::translate("BatteryPage", "Battery health over time")));
    m_sentence->setFont(styledFont(TextStyle::callout));
    healthColumn->addWidget(m_sentence);
    m_chart->setFixedHeight(120);
    m_chart->setAccessibleName(QCoreApplication::translate("BatteryPage", "Battery health over time"));
    healthColumn->addWidget(m_chart);
    column->addWidget(health);

    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &BatteryHealthBlock::applyPalette);
}

void BatteryHealthBlock::applyPalette()
{
    // Only the sentence is coloured here; the chart's line colour comes with the model, which
    // setHealth() has to deliver again after a palette change.
    m_sentence->setColor(ThemeState::shared().palette().secondary);
}

void BatteryHealthBlock::setHealth(const std::optional<BatteryHealthModel> &health)
{
    // Without a model the block is hidden and the old sentence and chart stay in place unseen, to
    // be replaced by the next model.
    setVisible(health.has_value());
    if (health) {
        m_sentence->setText(health->sentence);
        m_chart->setChart(health->chart());
        // The sentence doubles as the chart's accessible description, so it's updated together
        // with the chart.
        m_chart->setAccessibleDescription(health->sentence);
    }
}

} // namespace Orlicat
