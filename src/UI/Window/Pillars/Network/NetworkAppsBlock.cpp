/*
 * Shows which applications use the network, either as live rates per process or as data totals for
 * a period. NetworkAppsBlock keeps the latest inputs and the chosen period; setInputs and
 * setPeriod change them and both end in apply(), which brings the picker, the visible block and
 * its content in line. The list from periods() is the shared key between picker positions and
 * periods, so the labels and the click handler must both go through it. Totals reach the painted
 * table through dataTotalsModel, which keeps the order it is given.
 */
#include "UI/Window/Pillars/Network/NetworkAppsBlock.h"

#include "Core/DisplayText.h"
#include "Core/Format.h"
#include "UI/Popover/SectionBlocks.h"
#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "UI/Theme/SegmentedPicker.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Window/Pillars/ActiveProcessesBlock.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Orlicat {

QString dataUsedText(const AppDataUsage &usage)
{
    return Format::bytes(double(usage.total()));
}

TableModel dataTotalsModel(const QList<AppDataUsage> &usages)
{
    // The rows are not sorted here, so the caller must pass the usages heaviest first.
    TableModel model;
    const Qt::Alignment trailing = Qt::AlignTrailing | Qt::AlignVCenter;
    model.columns = {
        {QCoreApplication::translate("NetworkAppsBlock", "Name"), 0, Qt::AlignLeading | Qt::AlignVCenter, TextStyle::callout},
        {QCoreApplication::translate("NetworkAppsBlock", "Data used"), 100, trailing, TextStyle::subheadline},
        {QString(), 20, trailing, TextStyle::subheadline},
    };
    model.clickableRows = false;
    for (const AppDataUsage &usage : usages) {
        TableRow row;
        row.key = usage.key;
        // One cell per column: the third is left empty to match the narrow untitled column at the
        // end.
        row.cells = {textCell(outsideName(usage.name)), textCell(dataUsedText(usage)), TableCell()};
        model.rows.append(row);
    }
    return model;
}

DataTotalsBlock::DataTotalsBlock(QWidget *parent)
    : QWidget(parent)
    , m_title(new SectionLabel)
    , m_empty(new DetailText)
    , m_table(new PaintedTable)
    , m_footnote(new WrappingLabel(
          QCoreApplication::translate("NetworkAppsBlock", "Counted while Orlicat is running. Includes traffic inside your local network.")))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 12);
    column->setSpacing(8);
    column->addWidget(m_title);
    column->addWidget(m_empty);
    column->addWidget(m_table);
    m_footnote->setFont(styledFont(TextStyle::caption));
    column->addWidget(m_footnote);
    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &DataTotalsBlock::applyPalette);
    // Starts in the empty state, with the table and the footnote hidden, until the owner sets real
    // content.
    setContent({}, {}, {});
}

void DataTotalsBlock::setContent(const QString &title, const QString &empty,
                                 const QList<AppDataUsage> &usages)
{
    m_title->setText(title);
    m_empty->setText(empty);
    // Without rows the empty text stands alone: no header, no footnote.
    m_empty->setVisible(usages.isEmpty());
    m_table->setVisible(!usages.isEmpty());
    m_footnote->setVisible(!usages.isEmpty());
    m_table->setModel(dataTotalsModel(usages));
}

void DataTotalsBlock::applyPalette()
{
    // Only the footnote is coloured here. The constructor calls this once itself, because
    // paletteChanged reports later changes only.
    m_footnote->setColor(Theme::tertiary(ThemeState::shared().palette()));
}

QList<NetworkAppsBlock::Period> NetworkAppsBlock::periods(bool hasMeteredSession)
{
    // The order is the order of the picker's segments. Now is in both lists, which makes it a
    // fallback that can be shown with or without a session.
    if (hasMeteredSession)
        return {Period::now, Period::today, Period::session};
    return {Period::now, Period::today};
}

QString NetworkAppsBlock::label(Period period)
{
    switch (period) {
    case Period::now: return QCoreApplication::translate("NetworkAppsBlock", "Now");
    case Period::today: return QCoreApplication::translate("NetworkAppsBlock", "Today");
    case Period::session: return QCoreApplication::translate("NetworkAppsBlock", "This connection");
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new period has no label.
    return {};
}

NetworkAppsBlock::Period NetworkAppsBlock::periodAfter(Period period, bool hadMeteredSession, bool hasMeteredSession)
{
    // Only the step from a session to none moves the choice: (session, true, false) gives now,
    // while (today, true, false) stays today and (session, true, true) stays session.
    if (hadMeteredSession && !hasMeteredSession && period == Period::session)
        return Period::now;
    return period;
}

QString NetworkAppsBlock::countingNote()
{
    return QCoreApplication::translate("NetworkAppsBlock", "Per-process network traffic counts TCP only: UDP traffic (and QUIC, which runs over UDP) is not "
              "available per process.");
}

NetworkAppsBlock::NetworkAppsBlock(QWidget *parent)
    : QWidget(parent)
    , m_picker(new SegmentedPicker)
    , m_live(new ActiveProcessesBlock([](const ProcessUsage &p) {
        // First the rate in, then the rate out: the same order as the Download and Upload headings
        // that apply() passes to this block.
        return std::pair{Format::rate(p.networkIn), Format::rate(p.networkOut)};
    }))
    , m_totals(new DataTotalsBlock)
    , m_note(new WrappingLabel(countingNote()))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(20, 12, 20, 0);
    m_picker->setAccessibleName(QCoreApplication::translate("NetworkAppsBlock", "Period"));
    pickerRow->addWidget(m_picker);
    pickerRow->addStretch(1);
    column->addLayout(pickerRow);
    column->addWidget(m_live);
    column->addWidget(m_totals);
    auto *notePad = new QVBoxLayout;
    notePad->setContentsMargins(20, 0, 20, 12);
    m_note->setFont(styledFont(TextStyle::caption));
    notePad->addWidget(m_note);
    column->addLayout(notePad);

    // Run once by hand for the first colour, then again on each palette change. With this as the
    // context object, the connection ends with the block.
    const auto applyPalette = [this] { m_note->setColor(Theme::tertiary(ThemeState::shared().palette())); };
    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, applyPalette);
    connect(m_picker, &SegmentedPicker::activated, this, [this](int index) {
        // The index is a position in the list that apply() last turned into labels. Without a
        // session, 1 is Today and 2 is out of range, so it is ignored.
        const QList<Period> offered = periods(m_inputs.hasMeteredSession);
        if (index >= 0 && index < offered.size())
            setPeriod(offered.at(index));
    });
    connect(m_live, &ActiveProcessesBlock::processSelected, this, &NetworkAppsBlock::processSelected);
    apply();
}

void NetworkAppsBlock::setInputs(const Inputs &inputs)
{
    // Before the first inputs there is no earlier session state to compare with, so the period is
    // left alone. The comparison has to come before m_hasSession is overwritten, or the end of a
    // session would go unnoticed here.
    if (m_hasSession)
        m_period = periodAfter(m_period, *m_hasSession, inputs.hasMeteredSession);
    m_hasSession = inputs.hasMeteredSession;
    m_inputs = inputs;
    apply();
}

void NetworkAppsBlock::setPeriod(Period period)
{
    // A period that is not offered is ignored and the current choice stays, for example session
    // while no metered session is running.
    if (!periods(m_inputs.hasMeteredSession).contains(period))
        return;
    m_period = period;
    apply();
}

void NetworkAppsBlock::apply()
{
    const QList<Period> offered = periods(m_inputs.hasMeteredSession);
    // A period that is no longer offered shows Now (the session ended before any inputs told).
    if (!offered.contains(m_period))
        m_period = Period::now;
    QStringList labels;
    for (Period period : offered)
        labels.append(label(period));
    // The options go in before the index, since the index counts in the new list. It cannot be -1:
    // the check above has made sure that m_period is offered.
    m_picker->setOptions(labels);
    m_picker->setCurrentIndex(int(offered.indexOf(m_period)));

    // Exactly one of the two blocks is visible. Today and session share the totals block and
    // differ only in texts and rows.
    m_live->setVisible(m_period == Period::now);
    m_totals->setVisible(m_period != Period::now);
    // Only the visible block is given new content. The other may hold old rows while hidden, which
    // does no harm because each change of period runs apply() again and fills it.
    switch (m_period) {
    case Period::now:
        m_live->setInputs({QCoreApplication::translate("NetworkAppsBlock", "Using the network now"), QCoreApplication::translate("NetworkAppsBlock", "No app is sending or receiving data right now."),
                           QCoreApplication::translate("NetworkAppsBlock", "Download"), QCoreApplication::translate("NetworkAppsBlock", "Upload"), m_inputs.topNetwork});
        break;
    case Period::today:
        m_totals->setContent(QCoreApplication::translate("NetworkAppsBlock", "Used the most data today"),
                             QCoreApplication::translate("NetworkAppsBlock", "No app has used data today yet. Orlicat counts while it is running."),
                             m_inputs.topToday);
        break;
    case Period::session:
        m_totals->setContent(QCoreApplication::translate("NetworkAppsBlock", "Used the most data on this connection"),
                             QCoreApplication::translate("NetworkAppsBlock", "No app has used data on this connection yet."), m_inputs.topSession);
        break;
    }
}

} // namespace Orlicat
