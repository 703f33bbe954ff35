#pragma once

#include "Readings/AppDataUsage.h"
#include "Readings/ProcessRecords.h"
#include "UI/Theme/PaintedTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace Orlicat {

class ActiveProcessesBlock;
class DetailText;
class SectionLabel;
class SegmentedPicker;
class WrappingLabel;
struct Palette;

// As Format::bytes: an application's bytes in and out together.
QString dataUsedText(const AppDataUsage &usage);

// The table of the applications that used the most data, heaviest first.
TableModel dataTotalsModel(const QList<AppDataUsage> &usages);

// The applications that used the most data over a period: a titled table
// with a footnote, or the empty text alone. Rows do not open anything.
class DataTotalsBlock final : public QWidget
{
    Q_OBJECT

public:
    explicit DataTotalsBlock(QWidget *parent = nullptr);

    void setContent(const QString &title, const QString &empty, const QList<AppDataUsage> &usages);

    SectionLabel *titleLabel() const { return m_title; }
    DetailText *emptyLabel() const { return m_empty; }
    PaintedTable *table() const { return m_table; }
    WrappingLabel *footnote() const { return m_footnote; }

private:
    void applyPalette();

    SectionLabel *m_title;
    DetailText *m_empty;
    PaintedTable *m_table;
    WrappingLabel *m_footnote;
};

// Which applications use the connection: now (live rates per process),
// today, and on the current metered connection, chosen with a segmented
// control. The choice starts at "Now" and goes back to it when the metered
// session it shows ends.
class NetworkAppsBlock final : public QWidget
{
    Q_OBJECT

public:
    enum class Period { now, today, session };

    struct Inputs
    {
        QList<ProcessUsage> topNetwork;
        QList<AppDataUsage> topToday;
        QList<AppDataUsage> topSession;
        bool hasMeteredSession = false;
    };

    // The periods offered: "This connection" only during a metered session.
    static QList<Period> periods(bool hasMeteredSession);
    static QString label(Period period);
    // The period after the metered session began or ended: the session's
    // view falls back to Now when the session ends; nothing else changes.
    static Period periodAfter(Period period, bool hadMeteredSession, bool hasMeteredSession);
    // The one footnote on per-process counting.
    static QString countingNote();

    explicit NetworkAppsBlock(QWidget *parent = nullptr);

    void setInputs(const Inputs &inputs);
    Period period() const { return m_period; }
    void setPeriod(Period period);

    SegmentedPicker *picker() const { return m_picker; }
    ActiveProcessesBlock *liveBlock() const { return m_live; }
    DataTotalsBlock *totalsBlock() const { return m_totals; }

Q_SIGNALS:
    void processSelected(const ProcessUsage &process);

private:
    void apply();

    Inputs m_inputs;
    std::optional<bool> m_hasSession; // none before the first inputs
    Period m_period = Period::now;
    SegmentedPicker *m_picker;
    ActiveProcessesBlock *m_live;
    DataTotalsBlock *m_totals;
    WrappingLabel *m_note;
};

} // namespace Orlicat
