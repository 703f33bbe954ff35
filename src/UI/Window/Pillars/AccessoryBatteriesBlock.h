#pragma once

#include "UI/Window/Pillars/BatteryPageModel.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace Orlicat {

// The battery page's list of accessories' batteries (name, charging, percent),
// with its divider above; hidden while no accessory reports a battery.
class AccessoryBatteriesBlock final : public QWidget
{
    Q_OBJECT

public:
    explicit AccessoryBatteriesBlock(QWidget *parent = nullptr);

    void setRows(const QList<AccessoryRow> &rows);

private:
    QVBoxLayout *m_rows;
    QList<AccessoryRow> m_shown;
};

} // namespace Orlicat
