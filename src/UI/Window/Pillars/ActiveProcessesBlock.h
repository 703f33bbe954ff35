#pragma once

#include "Readings/ProcessRecords.h"
#include "UI/Theme/PaintedTable.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace Orlicat {

class DetailText;
class SectionLabel;
struct Palette;

// The two figure texts of one process; the second is ignored without a second column.
using ProcessValues = std::function<std::pair<QString, QString>(const ProcessUsage &)>;

// What the block shows; the texts come localised and formatted from the page.
struct ActiveProcessesInputs
{
    QString title;
    QString empty;
    QString firstLabel;
    std::optional<QString> secondLabel;
    QList<ProcessUsage> processes; // in the page's order
};

// The rows and columns of the block's table.
TableModel activeProcessesModel(const ActiveProcessesInputs &inputs, const ProcessValues &values,
                                const Palette &palette);

// The processes that use a page's resource now: a titled table of exactly
// the processes the page hands in, each row opening that process's page.
class ActiveProcessesBlock final : public QWidget
{
    Q_OBJECT

public:
    explicit ActiveProcessesBlock(ProcessValues values, QWidget *parent = nullptr);

    void setInputs(const ActiveProcessesInputs &inputs);

    SectionLabel *titleLabel() const { return m_title; }
    DetailText *emptyLabel() const { return m_empty; }
    PaintedTable *table() const { return m_table; }

Q_SIGNALS:
    void processSelected(const ProcessUsage &process);

private:
    void apply();

    ProcessValues m_values;
    ActiveProcessesInputs m_inputs;
    SectionLabel *m_title;
    DetailText *m_empty;
    PaintedTable *m_table;
};

} // namespace Orlicat
