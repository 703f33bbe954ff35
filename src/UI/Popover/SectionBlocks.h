#pragma once

#include "Alerts/AdviceAction.h"
#include "Settings/SettingsEnums.h"
#include "UI/Popover/ProcessActions.h"
#include "Kit/ClampedText.h"
#include "Kit/Palette.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace Orlicat {

class AdviceLine;
class AlertEdge;
class FitLabel;
class UserDefaults;

// The small caption over a block: subheadline, semibold, secondary; shown as given.
class SectionLabel final : public ClampedText
{
    Q_OBJECT

public:
    explicit SectionLabel(const QString &text = {}, QWidget *parent = nullptr);

private:
    void applyPalette();
};

// One detail line of a block: subheadline, secondary unless given a colour.
// One line shrinks before it is cut; more lines wrap up to their limit.
class DetailText final : public QWidget
{
    Q_OBJECT

public:
    explicit DetailText(int lines = 1, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    // Invalid: the secondary colour.
    void setColor(const QColor &color);
    int lines() const { return m_lines; }

private:
    void applyColor();

    int m_lines;
    QColor m_color;
    FitLabel *m_single = nullptr;
    ClampedText *m_wrapped = nullptr;
};

// Stands in for a chart without data: "Collecting data" with a chart symbol
// (and a sentence when 120 pixels high or more), over the base line.
class EmptyChart final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fullHeight = 120;

    explicit EmptyChart(QWidget *parent = nullptr);

    // Whether the description shows at this height.
    static bool showsDescription(int height) { return height >= fullHeight; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The frame of a pillar block of the dashboards: caption, large value and
// unit, detail column beside a chart, then a note, advice and action, with
// the level's bar at the leading edge. The left column is 158 pixels wide in
// every block, so every chart starts at the same place.
class MetricSection final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 158;
    static constexpr int chartHeight = 56;

    // What the frame shows; the detail column and the chart are the caller's widgets.
    struct Model
    {
        QString title;
        QString value;
        std::optional<QString> unit;
        AlertLevel level = AlertLevel::normal;
        std::optional<QString> advice;
        std::optional<AdviceAction> action;
        std::optional<QString> note;

        bool operator==(const Model &) const = default;
    };

    MetricSection(ProcessActions::Environment actions, UserDefaults &defaults, QWidget *parent = nullptr);

    void setModel(const Model &model);
    const Model &shown() const { return m_model; }
    // Takes ownership; the previous one is deleted.
    void setDetails(QWidget *details);
    void setChart(QWidget *chart);

    QWidget *chart() const { return m_chart; }
    FitLabel *valueLabel() const { return m_value; }
    AdviceActionButton *actionButton() const { return m_action; }
    AlertEdge *edge() const { return m_edge; }

private:
    void apply(bool force);

    Model m_model;
    SectionLabel *m_title;
    FitLabel *m_value;
    QWidget *m_unit;
    QVBoxLayout *m_left;
    QVBoxLayout *m_chartSlot;
    QWidget *m_details = nullptr;
    QWidget *m_chart = nullptr;
    ClampedText *m_note;
    AdviceLine *m_advice;
    AdviceActionButton *m_action;
    AlertEdge *m_edge;
};

} // namespace Orlicat
