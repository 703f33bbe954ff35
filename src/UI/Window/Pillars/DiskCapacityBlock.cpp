/*
 * Shows the disk's used and free space as a bar with an optional note below it. The constructor
 * builds the layout once, and setSpace() then fills it or hides it.
 */
#include "UI/Window/Pillars/DiskCapacityBlock.h"

#include "Kit/ClampedText.h"
#include "UI/Theme/Divider.h"
#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"

#include <QVBoxLayout>

namespace Orlicat {

DiskCapacityBlock::DiskCapacityBlock(QWidget *parent)
    : QWidget(parent)
    , m_bar(new MemoryCompositionBar)
    , m_purgeable(new ClampedText(4))
{
    auto *spaceColumn = new QVBoxLayout(this);
    spaceColumn->setContentsMargins(0, 0, 0, 0);
    spaceColumn->setSpacing(0);
    auto *space = new QWidget;
    auto *spaceInner = new QVBoxLayout(space);
    spaceInner->setContentsMargins(20, 12, 20, 12);
    spaceInner->setSpacing(8);
    spaceInner->addWidget(m_bar);
    m_purgeable->setFont(styledFont(TextStyle::caption));
    spaceInner->addWidget(m_purgeable);
    spaceColumn->addWidget(space);
    // The divider belongs to the block, so it disappears together with the bar.
    spaceColumn->addWidget(new Divider);
}

void DiskCapacityBlock::setSpace(const std::optional<QList<MemorySegment>> &space,
                                 const std::optional<QString> &purgeableNote)
{
    // Without sizes the whole block is hidden, note included, and the bar keeps its former
    // composition unseen.
    setVisible(space.has_value());
    if (space)
        m_bar->setComposition(*space, 4, 1'000'000'000.0);
    m_purgeable->setVisible(purgeableNote.has_value());
    m_purgeable->setText(purgeableNote.value_or(QString()));
    // Set on every call, so a changed palette reaches the note with the next one.
    m_purgeable->setColor(ThemeState::shared().palette().secondary);
}

} // namespace Orlicat
