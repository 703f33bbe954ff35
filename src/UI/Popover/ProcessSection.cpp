/*
 * Shows the top processes as clickable rows, with a picker for the sort order. Data flows one way:
 * the reader gathers the inputs, ProcessSectionModel::make() turns them into finished texts,
 * widths and colours, and refresh() passes these to the rows only when the model differs from the
 * last one. The picker does not touch the rows; it writes the sort to the settings, whose change
 * signal leads back to a refresh. Changes in readings, highlight, settings and palette all go
 * through one ViewRefresh. The reader must be set before the first refresh, which the constructor
 * runs itself.
 */
#include "UI/Popover/ProcessSection.h"

#include "Core/DisplayText.h"
#include "Alerts/AlertEngine.h"
#include "Core/Format.h"
#include "Readings/ReadingsFeed.h"
#include "Settings/SettingsKey.h"
#include "Settings/UserDefaults.h"
#include "UI/Popover/SectionBlocks.h"
#include "UI/Theme/AppIcons.h"
#include "UI/Theme/Decorations.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "UI/Theme/MenuPicker.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace Orlicat {

namespace {

// The application's icon from its desktop entry, else a generic gear.
class ProcessIcon final : public QWidget
{
public:
    explicit ProcessIcon(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFixedSize(14, 14);
        // The generic gear takes its colour from the palette at paint time, so a palette change
        // needs a repaint. qOverload picks the update() without arguments.
        connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
        // The signal reports any icon that was loaded, so the name is compared first. Until the
        // icon for this name arrives, the gear is drawn.
        connect(&AppIcons::shared(), &AppIcons::loaded, this, [this](const QString &path) {
            if (path == m_name) {
                m_icon = AppIcons::icon(path);
                update();
            }
        });
    }

    void setIconName(const QString &name)
    {
        if (name == m_name)
            return;
        m_name = name;
        m_icon = AppIcons::icon(name);
        update();
    }

    bool showsGeneric() const { return m_icon.isNull(); }

protected:
    // The application's icon fills the 14 by 14 square, while the gear is inset by 1 on each side
    // and drawn at 12 by 12.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        if (!m_icon.isNull())
            m_icon.paint(&painter, rect());
        else
            Symbols::paint(painter, QStringLiteral("gearshape.fill"), QRectF(rect()).adjusted(1, 1, -1, -1),
                           ThemeState::shared().palette().secondary);
    }

private:
    QString m_name;
    QIcon m_icon;
};

// Created without a parent; the row's layout hands it to the row when it is added.
QLabel *column()
{
    auto *label = new QLabel;
    // Keeps a figure such as "< 0.1 W" from being examined for markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFont(pixelFont(10.5, QFont::Normal));
    // Inside a button a label would take the button's text role.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

// Changes only WindowText, the role column() selects for its labels; a colour set on the button's
// text role would not show.
void setTextColor(QWidget *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

// Uses no widgets. Rows keep the order of `top`: `sort` selects which figures are shown and does
// not reorder anything.
ProcessSectionModel ProcessSectionModel::make(const QList<ProcessUsage> &top, ProcessSort sort, double cpuLimit,
                                              std::optional<qint32> highlighted, const Palette &palette)
{
    ProcessSectionModel model;
    model.sort = sort;
    if (top.isEmpty())
        model.emptyText = Orlicat::emptyText(sort);
    // Takes at most maxRows entries; mid() copes with a shorter or empty list.
    for (const ProcessUsage &usage : top.mid(0, maxRows)) {
        ProcessRowModel row;
        row.pid = usage.id;
        // Carries the start time and name as well as the pid, so that a click refers to this
        // instance and not just to a number that can be reused.
        row.process = ProcessRef{usage.id, usage.startTime, usage.name, usage.historyKey};
        row.name = outsideName(usage.name);
        row.icon = usage.icon;
        row.isUnresponsive = usage.isUnresponsive;
        // With no highlighted pid the optional is empty and matches no row.
        row.highlighted = highlighted == usage.id;
        row.cpuColor = cpuColor(usage.cpuPercent, cpuLimit, palette);
        const QString cpu = cpuText(usage.cpuPercent);
        // The first figure is the one sorted by. The widths are minimums chosen for each kind of
        // figure, so the columns keep their place while the values change.
        switch (sort) {
        case ProcessSort::cpu:
            row.first = cpu;
            row.firstWidth = 52;
            row.second = memoryText(usage.memoryBytes);
            row.secondWidth = 60;
            break;
        case ProcessSort::memory:
            row.first = memoryText(usage.memoryBytes);
            row.firstWidth = 60;
            break;
        case ProcessSort::network:
            row.first = Format::rate(usage.networkTotal());
            row.firstWidth = 70;
            break;
        case ProcessSort::disk:
            row.first = diskText(usage);
            row.firstWidth = 70;
            break;
        case ProcessSort::energy:
            row.first = energyText(usage.energyWatts);
            row.firstWidth = 60;
            break;
        }
        row.cpuFirst = sort == ProcessSort::cpu;
        // Each sort other than CPU shows the CPU figure second; the CPU sort has already put
        // memory there.
        if (!row.cpuFirst) {
            row.second = cpu;
            row.secondWidth = 52;
        }
        model.rows.append(row);
    }
    return model;
}

QString ProcessSectionModel::cpuText(double percent)
{
    return Format::number(percent, 1) + QLatin1Char('%');
}

QColor ProcessSectionModel::cpuColor(double percent, double limit, const Palette &palette)
{
    // The higher threshold has to be tested first, since a value above it also passes the lower
    // one. With a limit of 80, 120 and more is red, 80 up to 120 is orange, and 79.9 keeps the
    // primary colour.
    if (percent >= 1.5 * limit)
        return palette.red;
    if (percent >= limit)
        return palette.orange;
    return palette.primary;
}

QString ProcessSectionModel::memoryText(quint64 bytes)
{
    return Format::bytes(double(bytes));
}

QString ProcessSectionModel::energyText(std::optional<double> watts)
{
    // Linux has no per-process energy figure: shown as not available, never as zero.
    if (!watts)
        return QStringLiteral("—");
    // A small draw such as 0.03 W would round to zero at one decimal, so it is shown as below 0.1.
    // An exact 0 goes on to the plain format.
    if (*watts > 0 && *watts < 0.05)
        return QStringLiteral("< ") + Format::number(0.1, 1) + QStringLiteral(" W");
    return Format::number(*watts, 1) + QStringLiteral(" W");
}

QString ProcessSectionModel::diskText(const ProcessUsage &usage)
{
    // The dash needs both figures to be missing; with only one of them known, the total is still
    // shown.
    if (!usage.diskRead && !usage.diskWrite)
        return QStringLiteral("—");
    return Format::rate(usage.diskTotal());
}

// One clickable process row: icon, name, "Not responding", two figures, chevron.
class ProcessSection::Row final : public QAbstractButton
{
public:
    // The child widgets are made without a parent and become the row's children when the layout
    // adds them.
    explicit Row(QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_icon(new ProcessIcon)
        , m_name(new FitLabel)
        , m_unresponsive(new FitLabel(QCoreApplication::translate("ProcessSection", "Not responding")))
        , m_first(column())
        , m_second(column())
        , m_chevron(new SymbolView(QStringLiteral("chevron.right"), 7))
    {
        // The keyboard can reach the row, but a mouse click does not move the focus to it.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setToolTip(QCoreApplication::translate("ProcessSection", "Show process details"));
        m_name->setFont(styledFont(TextStyle::subheadline));
        m_unresponsive->setFont(styledFont(TextStyle::caption));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->setSpacing(6);
        layout->addWidget(m_icon, 0, Qt::AlignVCenter);
        // The only widget with a stretch factor: the name takes the spare width, and the figures
        // stay at the right edge.
        layout->addWidget(m_name, 1);
        layout->addWidget(m_unresponsive);
        layout->addWidget(m_first);
        layout->addWidget(m_second);
        layout->addSpacing(2);
        layout->addWidget(m_chevron, 0, Qt::AlignVCenter);
        m_highlight = hoverHighlight(this, 4, 4, false);
    }

    // Sets every changing property, including those that switch something off, so a row given
    // another process keeps nothing of the previous one.
    void apply(const ProcessRowModel &row, const Palette &palette)
    {
        m_name->setText(row.name);
        m_name->setColor(palette.primary);
        m_unresponsive->setVisible(row.isUnresponsive);
        m_unresponsive->setColor(palette.orange);
        m_icon->setIconName(row.icon);
        m_first->setText(row.first);
        m_first->setMinimumWidth(row.firstWidth);
        m_second->setText(row.second);
        m_second->setMinimumWidth(row.secondWidth);
        // The warning colour follows the CPU figure, whichever of the two columns holds it; the
        // other figure stays primary.
        setTextColor(m_first, row.cpuFirst ? row.cpuColor : palette.primary);
        setTextColor(m_second, row.cpuFirst ? palette.primary : row.cpuColor);
        m_chevron->setColor(Theme::tertiary(palette));
        m_highlight->setActive(row.highlighted);
        // The texts sit in child labels and the button itself has none, so assistive technology
        // needs the name and figures set here.
        setAccessibleName(row.name);
        setAccessibleDescription(row.first + QStringLiteral(", ") + row.second);
    }

protected:
    // QAbstractButton leaves this pure virtual, so it must be defined; the child widgets do the
    // drawing.
    void paintEvent(QPaintEvent *) override {}

private:
    ProcessIcon *m_icon;
    FitLabel *m_name;
    FitLabel *m_unresponsive;
    QLabel *m_first;
    QLabel *m_second;
    SymbolView *m_chevron;
    HoverHighlight *m_highlight;
};

// `readings`, `engine` and `defaults` may each be null: the matching connection is skipped, and
// read() leaves that input at its initial value.
ProcessSection::ProcessSection(const ReadingsFeed *readings, AlertEngine *engine, UserDefaults *defaults,
                               std::function<void(const WindowSection &)> openSection, QWidget *parent)
    : ListSection(tr("Processes"), parent)
    , m_readings(readings)
    , m_engine(engine)
    , m_defaults(defaults)
    , m_openSection(std::move(openSection))
    , m_picker(new MenuPicker(tr("Sort by")))
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("processes"));
    QStringList sorts;
    // The options follow the order of allCases(), and both choose() and refresh() translate
    // between index and sort by that order.
    for (const ProcessSort sort : allCases<ProcessSort>())
        sorts.append(label(sort));
    m_picker->setOptions(sorts);
    connect(m_picker, &MenuPicker::activated, this, &ProcessSection::choose);

    addHeaderControl(m_picker);

    if (m_readings)
        connect(m_readings, &ReadingsFeed::changed, m_refresh, &ViewRefresh::schedule);
    if (m_engine)
        connect(m_engine, &AlertEngine::highlightedPIDChanged, m_refresh, &ViewRefresh::schedule);
    if (m_defaults)
        connect(m_defaults, &UserDefaults::changed, this, [this](const QString &key) {
            // Other settings do not affect the rows, so their changes cause no refresh.
            if (key == SettingsKey::processSort || key == SettingsKey::cpuLimit)
                m_refresh->schedule();
        });
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, m_refresh, &ViewRefresh::schedule);
    // Has to come before refresh(), which calls m_read: calling an empty std::function throws.
    m_read = [this] { return read(); };
    refresh();
}

ProcessSection::~ProcessSection() = default;

ProcessSection::Inputs ProcessSection::read() const
{
    Inputs in;
    if (m_readings)
        in.top = m_readings->current().processes.topProcesses;
    if (m_defaults) {
        // A missing setting and a text that names no known sort both end as the CPU sort.
        in.sort = fromRaw<ProcessSort>(m_defaults->stringValue(SettingsKey::processSort).value_or(QString()))
                      .value_or(ProcessSort::cpu);
        // Validity is tested separately, so that a limit never stored becomes 80 and does not pass
        // for a stored number.
        const QVariant limit = m_defaults->value(SettingsKey::cpuLimit);
        in.cpuLimit = limit.isValid() ? m_defaults->doubleValue(SettingsKey::cpuLimit) : 80;
    }
    if (m_engine)
        in.highlighted = m_engine->highlightedPID();
    return in;
}

// Replaces all the inputs at once; the rows follow at the next refresh, not during this call.
void ProcessSection::setReader(std::function<Inputs()> read)
{
    m_read = std::move(read);
    m_refresh->schedule();
}

// Schedules first, so that flush() has a refresh to run even when no input has signalled a change.
void ProcessSection::refreshNow()
{
    m_refresh->schedule();
    m_refresh->flush();
}

void ProcessSection::choose(int index)
{
    const auto sorts = allCases<ProcessSort>();
    // Without settings there is nowhere to keep the choice, so it is dropped.
    if (index < 0 || index >= int(sorts.size()) || !m_defaults)
        return;
    // The rows are not updated here: the settings' change signal schedules the refresh that shows
    // the new order.
    m_defaults->setValue(SettingsKey::processSort, rawValue(sorts[index]));
}

void ProcessSection::refresh()
{
    const Inputs in = m_read();
    const Palette &palette = ThemeState::shared().palette();
    const ProcessSectionModel next = ProcessSectionModel::make(in.top, in.sort, in.cpuLimit, in.highlighted, palette);
    // m_applied lets the first model through even if it equals the default-constructed m_model;
    // otherwise the picker and the empty line would never be set up.
    if (m_applied && next == m_model)
        return;
    // Stored before the rows are shown, because their click handlers look up the process in
    // m_model.
    m_model = next;
    m_applied = true;
    const auto sorts = allCases<ProcessSort>();
    m_picker->setCurrentIndex(int(std::find(sorts.begin(), sorts.end(), next.sort) - sorts.begin()));
    emptyLine()->setText(next.emptyText.value_or(QString()));
    emptyLine()->setVisible(next.emptyText.has_value());
    showRows<Row>(
        next.rows.size(),
        [this](qsizetype index) {
            auto *row = new Row(this);
            // Captures the position and not the process, so a click opens whatever the row shows
            // now. The bounds test covers a model that has become shorter than the number of rows
            // made.
            connect(row, &QAbstractButton::clicked, this, [this, index] {
                if (index < m_model.rows.size() && m_openSection)
                    m_openSection(WindowSection::ofProcess(m_model.rows.at(index).process));
            });
            return row;
        },
        [&](Row &row, qsizetype i) { row.apply(next.rows.at(i), palette); });
}

} // namespace Orlicat
