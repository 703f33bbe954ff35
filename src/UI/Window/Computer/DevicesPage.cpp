/*
 * Shows the connected devices as six titled groups of rows and keeps them current while the page
 * is on screen. Signals from the device monitor and the readings feed schedule a refresh, which
 * gathers the lists, has deviceGroups turn them into models and passes these down from page to
 * groups to rows. Group and row views keep their last model and skip work when an equal one
 * arrives. Eject controls take a second path: the page makes them when shown and hands each group
 * a callback that builds widgets for a row with an ejectable volume. Hiding or destroying the page
 * stops the listing and removes those widgets before their controls go.
 */
#include "UI/Window/Computer/DevicesPage.h"

#include "Core/Format.h"
#include "Monitors/System/DeviceMonitor.h"
#include "Monitors/System/DiskMonitor.h"
#include "Readings/ReadingsFeed.h"
#include "UI/Popover/SectionBlocks.h"
#include "UI/Theme/Decorations.h"
#include "Kit/Fonts.h"
#include "UI/Theme/PageScroll.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/InfoViews.h"
#include "UI/Window/Computer/ComputerSymbols.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

// Starts from the label's own palette, so that only the text colour changes and its other roles
// stay as they were.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel *plainLabel(const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // QLabel would otherwise guess the format, and a device name that looks like markup would be
    // drawn as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace

DeviceRowView::DeviceRowView(QWidget *parent)
    : QWidget(parent)
    , m_name(plainLabel(styledFont(TextStyle::callout, QFont::DemiBold), this))
    , m_detail(plainLabel(styledFont(TextStyle::subheadline), this))
    , m_value(plainLabel(styledFont(TextStyle::subheadline), this))
    , m_line(new QWidget(this))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    m_lineLayout = new QHBoxLayout(m_line);
    m_lineLayout->setContentsMargins(0, 5, 0, 5);
    m_lineLayout->setSpacing(10);
    // The 10 makes up for the 5 pixel margins above and below, which leaves at least 30 for the
    // content.
    m_line->setMinimumHeight(30 + 10);
    auto *symbolColumn = new QWidget(m_line);
    symbolColumn->setFixedWidth(20);
    auto *symbolBox = new QHBoxLayout(symbolColumn);
    symbolBox->setContentsMargins(0, 0, 0, 0);
    m_symbol = new SymbolView(QString(), 14, symbolColumn);
    symbolBox->addWidget(m_symbol, 0, Qt::AlignCenter);
    m_lineLayout->addWidget(symbolColumn);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_name);
    texts->addWidget(m_detail);
    // With an ignored width, a long name or detail cannot push the row wider. The name's width
    // then comes from the layout and not from its text, which elideName relies on when it cuts the
    // text to that width.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_detail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_lineLayout->addLayout(texts, 1);
    m_lineLayout->addWidget(m_value, 0, Qt::AlignVCenter);
    m_column->addWidget(m_line);

    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &DeviceRowView::applyPalette);
}

// Fills the row from the model and hides the detail or value label when the model has none. Eject
// widgets are not touched here; the group compares the volumes and replaces them through
// setEjectWidgets.
void DeviceRowView::setModel(const DeviceRowModel &model)
{
    if (model == m_model && m_symbol)
        return;
    const bool symbolChanged = model.symbol != m_model.symbol;
    m_model = model;
    if (symbolChanged) {
        auto *symbol = new SymbolView(model.symbol, 14, m_symbol->parentWidget());
        // replaceWidget hands back the old layout item, which the caller must delete. The item
        // does not own its widget, so the old symbol view is deleted separately on the next line.
        delete m_symbol->parentWidget()->layout()->replaceWidget(m_symbol, symbol);
        delete m_symbol;
        m_symbol = symbol;
    }
    elideName();
    m_name->setToolTip(model.name);
    m_detail->setText(model.detail.value_or(QString()));
    m_detail->setVisible(model.detail.has_value());
    m_value->setText(model.value.value_or(QString()));
    m_value->setVisible(model.value.has_value());
    setToolTip(model.tooltip);
    setAccessibleName(model.name);
    // Needed after each change of model, not just of theme: a new symbol view has no colour from
    // the row yet, and the value's colour depends on valueWarns.
    applyPalette();
}

// Deletes the previous controls before taking the new ones, so passing two nulls clears the row.
// The button joins the end of the main line, while the result goes on a line of its own below it.
void DeviceRowView::setEjectWidgets(QWidget *button, QWidget *result)
{
    delete m_ejectButton;
    delete m_ejectResult;
    m_ejectButton = button;
    m_ejectResult = result;
    if (button) {
        button->setParent(m_line);
        m_lineLayout->addWidget(button, 0, Qt::AlignVCenter);
    }
    if (result) {
        auto *indent = new QWidget(this);
        auto *box = new QHBoxLayout(indent);
        // 30 is the 20 pixel symbol column plus the 10 pixel spacing, so the result starts under
        // the name.
        box->setContentsMargins(30, 0, 0, 0);
        result->setParent(indent);
        box->addWidget(result);
        m_column->addWidget(indent);
        // Remembers the wrapper instead of the result itself; deleting it next time removes the
        // result inside it too, and leaves no empty indented line behind.
        m_ejectResult = indent;
    }
}

QString DeviceRowView::nameText() const
{
    return m_model.name;
}

QString DeviceRowView::detailText() const
{
    // isHidden reports the label's own state, so the answer also holds while the page is off
    // screen, where isVisible would be false.
    return m_detail->isHidden() ? QString() : m_detail->text();
}

QString DeviceRowView::valueText() const
{
    return m_value->isHidden() ? QString() : m_value->text();
}

QColor DeviceRowView::valueColor() const
{
    return m_value->palette().color(QPalette::WindowText);
}

void DeviceRowView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elideName();
}

// Cuts from the full name in the model, not from the label's text, so a row that grows wider gets
// its letters back. A label narrower than 40 pixels is treated as 40 wide.
void DeviceRowView::elideName()
{
    // Names are cut in the middle, where "Samsung … T7" still tells them apart.
    const int width = std::max(m_name->width(), 40);
    m_name->setText(QFontMetrics(m_name->font()).elidedText(m_model.name, Qt::ElideMiddle, width));
}

void DeviceRowView::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    m_symbol->setColor(palette.secondary);
    setTextColor(m_name, palette.primary);
    setTextColor(m_detail, palette.secondary);
    setTextColor(m_value, m_model.valueWarns ? palette.orange : palette.secondary);
}

DeviceGroupView::DeviceGroupView(QWidget *parent)
    : QWidget(parent)
    , m_title(new SectionLabel(QString(), this))
    , m_count(plainLabel(styledFont(TextStyle::caption), this))
    , m_empty(plainLabel(styledFont(TextStyle::callout), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_title, 1);
    header->addWidget(m_count);
    layout->addLayout(header);
    layout->addSpacing(4);
    m_empty->setText(QCoreApplication::translate("DeviceGroupView", "None connected."));
    m_empty->setContentsMargins(0, 6, 0, 6);
    layout->addWidget(m_empty);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    layout->addLayout(m_rowsLayout);
    layout->addStretch(1);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &DeviceGroupView::applyPalette);
    applyPalette();
}

// Reuses row views by position: surplus rows are deleted from the end, kept ones get the new
// model, and missing ones are appended. Going from three devices to five updates rows 0 to 2 and
// creates 3 and 4. A device inserted at the front therefore moves the others to different views.
void DeviceGroupView::setModel(const DeviceGroupModel &model)
{
    // The title is empty until a titled model has been applied, so the first one is not skipped.
    if (model == m_model && !m_title->text().isEmpty())
        return;
    m_model = model;
    m_title->setText(model.title);
    m_count->setText(Format::number(double(model.rows.size()), 0));
    m_empty->setVisible(model.rows.isEmpty());
    while (m_rows.size() > model.rows.size())
        delete m_rows.takeLast();
    for (qsizetype i = 0; i < model.rows.size(); ++i) {
        // No more rows than models are left after the trimming above, so an index equal to the row
        // count means that this row must still be made.
        const bool isNew = i == m_rows.size();
        if (isNew) {
            auto *row = new DeviceRowView(this);
            // The stripe belongs to the position, and rows are removed only from the end, so it
            // never has to be set again.
            alternateRow(row, i % 2 == 0);
            m_rowsLayout->addWidget(row);
            m_rows.append(row);
        }
        DeviceRowView *row = m_rows[i];
        // The eject controls stay while the row shows the same volume: its
        // free space changes every few seconds under an open question.
        const auto &shown = row->model().ejectable;
        const auto &next = model.rows[i].ejectable;
        // Must be worked out before setModel below, because the volume shown is a reference into
        // the row's model, which that call overwrites.
        const bool ejectChanged = isNew || shown.has_value() != next.has_value()
                                  || (shown && (shown->path != next->path || shown->name != next->name));
        row->setModel(model.rows[i]);
        if (ejectChanged) {
            const auto &volume = model.rows[i].ejectable;
            if (volume && m_ejectWidgets) {
                const auto [button, result] = m_ejectWidgets(*volume, row);
                row->setEjectWidgets(button, result);
            } else {
                row->setEjectWidgets(nullptr, nullptr);
            }
        }
    }
}

void DeviceGroupView::setEjectWidgets(EjectWidgets make)
{
    m_ejectWidgets = std::move(make);
    rebuildRows();
}

// Works from the models the rows already hold, so new or cleared eject controls appear without
// waiting for the next refresh.
void DeviceGroupView::rebuildRows()
{
    for (DeviceRowView *row : std::as_const(m_rows)) {
        const auto &volume = row->model().ejectable;
        if (volume && m_ejectWidgets) {
            const auto [button, result] = m_ejectWidgets(*volume, row);
            row->setEjectWidgets(button, result);
        } else {
            row->setEjectWidgets(nullptr, nullptr);
        }
    }
}

bool DeviceGroupView::showsEmptyText() const
{
    return !m_empty->isHidden();
}

QString DeviceGroupView::countText() const
{
    return m_count->text();
}

void DeviceGroupView::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    setTextColor(m_count, palette.secondary);
    setTextColor(m_empty, palette.secondary);
}

DeviceGroupsView::DeviceGroupsView(QWidget *parent)
    : QWidget(parent)
    , m_grid(new GroupGrid(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grid);
    layout->addStretch(1);
    QList<QWidget *> children;
    // setGroups matches models to views by index, so these six stand for the groups in the order
    // deviceGroups returns them.
    for (int i = 0; i < 6; ++i) {
        m_groups.append(new DeviceGroupView(this));
        children.append(m_groups.last());
    }
    m_grid->setChildren(children);
}

// Models beyond the sixth are ignored; with fewer than six, the remaining groups keep what they
// show.
void DeviceGroupsView::setGroups(const QList<DeviceGroupModel> &groups)
{
    for (qsizetype i = 0; i < std::min(groups.size(), m_groups.size()); ++i)
        m_groups[i]->setModel(groups[i]);
}

QList<DeviceGroupModel> DeviceGroupsView::groups() const
{
    QList<DeviceGroupModel> models;
    for (const DeviceGroupView *group : m_groups)
        models.append(group->model());
    return models;
}

void DeviceGroupsView::setEjectWidgets(const DeviceGroupView::EjectWidgets &make)
{
    for (DeviceGroupView *group : std::as_const(m_groups))
        group->setEjectWidgets(make);
}

DevicesPage::DevicesPage(DeviceMonitor &devices, DiskMonitor &disk, const ReadingsFeed *readings,
    VolumeEjectControlsFactory ejectControls, QWidget *parent)
    : QWidget(parent)
    , m_devices(devices)
    , m_disk(disk)
    , m_readings(readings)
    , m_makeEjectControls(std::move(ejectControls))
    , m_view(new DeviceGroupsView)
{
    ComputerSymbols::ensure();
    scrollOnPage(this, m_view);

    m_refresh = new ViewRefresh(this, [this] { refresh(); });
    const auto schedule = [this] { m_refresh->schedule(); };
    for (auto signal : {&DeviceMonitor::usbChanged, &DeviceMonitor::bluetoothChanged, &DeviceMonitor::audioChanged,
             &DeviceMonitor::volumesChanged})
        connect(&devices, signal, this, schedule);
    if (readings)
        connect(readings, &ReadingsFeed::changed, this, schedule);
    // The eject controls follow the list itself: an outcome goes with its volume at once.
    connect(&disk.externalVolumes(), &ExternalVolumeList::volumesChanged, this, [this] {
        if (m_ejection)
            m_ejection->prune(m_disk.externalVolumes().volumes());
    });
    // Fills the page the first time without waiting for a monitor to report a change.
    m_refresh->schedule();
}

DevicesPage::~DevicesPage()
{
    // Once the base destructor runs, hideEvent no longer reaches this class, so a page destroyed
    // while showing has to stop its listing here.
    end();
}

DeviceLists DevicesPage::lists() const
{
    // Static, so that the reference below stays valid when there is no feed; the lists taken from
    // the beat are then empty.
    static const BeatReadings none;
    const BeatReadings &beat = m_readings ? m_readings->current() : none;
    // The values are matched to the fields of DeviceLists by position, so both orders must change
    // together.
    return {m_devices.usb(), beat.peripherals.displays, m_devices.bluetooth(), beat.battery.accessories,
        m_devices.audio(), m_devices.volumes(), beat.peripherals.drives, beat.disk.externalVolumes};
}

void DevicesPage::refreshNow()
{
    m_refresh->flush();
}

void DevicesPage::refresh()
{
    m_view->setGroups(deviceGroups(lists()));
}

void DevicesPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    begin();
}

void DevicesPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    end();
}

void DevicesPage::begin()
{
    // Together with the check in end, this keeps each start paired with one stop, even when the
    // page is hidden and then destroyed.
    if (m_active)
        return;
    m_active = true;
    // Each visit starts without ejection outcomes.
    m_ejection = m_makeEjectControls ? m_makeEjectControls() : nullptr;
    if (m_ejection) {
        // The callback holds a plain pointer to the controls and is copied into all six groups, so
        // it must be cleared there before the controls are destroyed.
        m_view->setEjectWidgets([controls = m_ejection.get()](const ExternalVolume &volume, QWidget *parent) {
            return std::make_pair(controls->makeButton(volume, parent), controls->makeResult(volume, parent));
        });
    }
    m_devices.start(DeviceMonitor::Scope::inventory);
    m_disk.externalVolumes().beginListing();
}

void DevicesPage::end()
{
    if (!m_active)
        return;
    m_active = false;
    m_devices.stop(DeviceMonitor::Scope::inventory);
    m_disk.externalVolumes().endListing(false);
    if (m_ejection) {
        // Comes before the reset: it deletes the rows' eject widgets and drops the callbacks that
        // point to the controls.
        m_view->setEjectWidgets({});
        m_ejection.reset();
    }
}

} // namespace Orlicat
