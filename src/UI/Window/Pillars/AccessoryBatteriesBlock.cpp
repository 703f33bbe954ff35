/*
 * Shows a titled list of accessory batteries, one fixed-height line each, and rebuilds it only
 * when the rows differ from those last shown. The constructor lays out the divider, the heading
 * and an empty column for the lines. setRows() then sets the block's visibility and, for a changed
 * list, replaces every line in that column.
 */
#include "UI/Window/Pillars/AccessoryBatteriesBlock.h"

#include "UI/Popover/SectionBlocks.h"
#include "UI/Theme/Decorations.h"
#include "UI/Theme/Divider.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Orlicat {

AccessoryBatteriesBlock::AccessoryBatteriesBlock(QWidget *parent)
    : QWidget(parent)
    , m_rows(new QVBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Divider);
    auto *accessories = new QWidget;
    auto *accessoryColumn = new QVBoxLayout(accessories);
    accessoryColumn->setContentsMargins(20, 12, 20, 12);
    accessoryColumn->setSpacing(8);
    accessoryColumn->addWidget(new SectionLabel(QCoreApplication::translate("BatteryPage", "Accessory batteries")));
    m_rows->setSpacing(0);
    accessoryColumn->addLayout(m_rows);
    column->addWidget(accessories);
}

void AccessoryBatteriesBlock::setRows(const QList<AccessoryRow> &rows)
{
    setVisible(!rows.isEmpty());
    // Visibility is set before this early return on purpose: a first call with an empty list
    // equals the empty m_shown and stops here, yet must still hide the block.
    if (rows == m_shown)
        return;
    m_shown = rows;
    // takeAt() only detaches the item, so the row widget and its layout item are deleted
    // separately; the labels go with their row. It returns null once the column is empty, which
    // ends the loop.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const Palette &palette = ThemeState::shared().palette();
    const QFont font = styledFont(TextStyle::subheadline);
    for (const AccessoryRow &accessory : rows) {
        auto *row = new QWidget;
        row->setFixedHeight(20);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto *name = new FitLabel(accessory.name);
        name->setFont(font);
        line->addWidget(name, 0, Qt::AlignVCenter);
        if (accessory.isCharging) {
            auto *charging = new FitLabel(QCoreApplication::translate("BatteryPage", "Charging"));
            charging->setFont(font);
            charging->setColor(palette.secondary);
            line->addWidget(charging, 0, Qt::AlignVCenter);
        }
        // The stretch takes the spare width, which keeps the percentage at the trailing edge with
        // or without the charging label.
        line->addStretch(1);
        auto *percent = new FitLabel(accessory.percent);
        percent->setFont(font);
        line->addWidget(percent, 0, Qt::AlignVCenter);
        alternateRow(row, accessory.striped);
        m_rows->addWidget(row);
    }
}

} // namespace Orlicat
