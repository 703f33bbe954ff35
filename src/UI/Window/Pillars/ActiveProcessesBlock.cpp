/*
 * Turns a list of processes into a table model and shows it under a title, or shows a text alone
 * when the list is empty. setInputs() stores what the page hands in and apply() redraws everything
 * from it; a palette change runs apply() again on the same stored inputs. A click is translated
 * from its row number back to the process in those inputs and sent out as processSelected().
 */
#include "UI/Window/Pillars/ActiveProcessesBlock.h"

#include "Core/DisplayText.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Orlicat {

TableModel activeProcessesModel(const ActiveProcessesInputs &inputs, const ProcessValues &values,
                                const Palette &palette)
{
    TableModel model;
    const Qt::Alignment trailing = Qt::AlignTrailing | Qt::AlignVCenter;
    model.columns.append({QCoreApplication::translate("ActiveProcessesBlock", "Name"), 0,
                          Qt::AlignLeading | Qt::AlignVCenter, TextStyle::callout});
    model.columns.append({inputs.firstLabel, 100, trailing, TextStyle::subheadline});
    // The optional column has to be decided the same way here and for each row's cells below, or
    // the cells would no longer line up with the columns.
    if (inputs.secondLabel)
        model.columns.append({*inputs.secondLabel, 100, trailing, TextStyle::subheadline});
    // The narrow column without a heading holds each row's chevron.
    model.columns.append({QString(), 20, trailing, TextStyle::subheadline});
    model.emptyText = inputs.empty;

    for (const ProcessUsage &p : inputs.processes) {
        TableRow row;
        row.key = QString::number(p.id);
        row.toolTip = QCoreApplication::translate("ActiveProcessesBlock", "Show process details");
        TableCell name = textCell(outsideName(p.name));
        name.icon = p.icon;
        if (p.icon.isEmpty())
            name.symbol = QStringLiteral("gearshape");
        // Without a values function both texts are empty, so the rows still appear with their
        // names and icons.
        const auto [first, second] = values ? values(p) : std::pair<QString, QString>();
        TableCell chevron;
        chevron.symbol = QStringLiteral("chevron.right");
        chevron.symbolColor = Theme::tertiary(palette);
        row.cells = {name, textCell(first)};
        if (inputs.secondLabel)
            row.cells.append(textCell(second));
        row.cells.append(chevron);
        model.rows.append(row);
    }
    return model;
}

ActiveProcessesBlock::ActiveProcessesBlock(ProcessValues values, QWidget *parent)
    : QWidget(parent)
    , m_values(std::move(values))
    , m_title(new SectionLabel)
    , m_empty(new DetailText)
    , m_table(new PaintedTable)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(8);
    column->addWidget(m_title);
    column->addWidget(m_empty);
    column->addWidget(m_table);
    // Rows are built one per process in list order, so the row number is also the index into
    // m_inputs.processes. The range check drops a row that has no process there.
    connect(m_table, &PaintedTable::rowClicked, this, [this](int row, const QString &) {
        if (row >= 0 && row < m_inputs.processes.size())
            Q_EMIT processSelected(m_inputs.processes.at(row));
    });
    // The chevron's colour is stored in the model's cells, so a new palette needs a newly built
    // model.
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &ActiveProcessesBlock::apply);
    apply();
}

void ActiveProcessesBlock::setInputs(const ActiveProcessesInputs &inputs)
{
    m_inputs = inputs;
    apply();
}

void ActiveProcessesBlock::apply()
{
    m_title->setText(m_inputs.title);
    m_empty->setText(m_inputs.empty);
    // An empty list shows its text alone, with no header.
    m_empty->setVisible(m_inputs.processes.isEmpty());
    m_table->setVisible(!m_inputs.processes.isEmpty());
    m_table->setModel(activeProcessesModel(m_inputs, m_values, ThemeState::shared().palette()));
}

} // namespace Orlicat
