/*
 * Stacks the chart of data downloaded and uploaded per day above a wrapping footnote. The widgets
 * are built once in the constructor; setData() hands both series straight to the chart, and the
 * block keeps no copy of them. On a palette change only the footnote is recoloured here.
 */
#include "UI/Window/Pillars/Network/DailyDataBlock.h"

#include "UI/Charts/DailyDataChart.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Window/Pillars/Network/NetworkPageModel.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Orlicat {

DailyDataBlock::DailyDataBlock(ChartLoads *loads, QWidget *parent)
    : QWidget(parent)
    , m_chart(new DailyDataChart)
    , m_note(new WrappingLabel(NetworkPageModel::dailyFootnote()))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_chart->setChartLoads(loads);
    m_chart->setPlaceholder(new EmptyChart);
    column->addWidget(new ChartBlock(QCoreApplication::translate("NetworkPage", "Data per day"), 150, m_chart));
    m_note->setFont(styledFont(TextStyle::caption));
    // The page's side margins.
    auto *notePad = new QWidget;
    // The padding belongs to the note alone; the column itself has no margins, so the chart block
    // uses the full width.
    auto *padLayout = new QVBoxLayout(notePad);
    padLayout->setContentsMargins(20, 0, 20, 12);
    padLayout->addWidget(m_note);
    column->addWidget(notePad);

    // The signal reports later changes only, so the first colour is set by hand.
    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &DailyDataBlock::applyPalette);
}

void DailyDataBlock::applyPalette()
{
    m_note->setColor(Theme::tertiary(ThemeState::shared().palette()));
}

void DailyDataBlock::setData(const QList<Sample> &download, const QList<Sample> &upload)
{
    m_chart->setData(download, upload);
}

} // namespace Orlicat
