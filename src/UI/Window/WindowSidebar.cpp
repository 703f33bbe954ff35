/*
 * Paints and runs the window's left column. The column builds its rows from a SidebarModel, and a
 * click on a row or on the user button sets the section in MainWindowModel, whose sectionChanged
 * signal then moves the highlight. Alert and reading signals go through one ViewRefresh into
 * refresh(), which changes rows in place where it can and rebuilds them where it must. The fold
 * state is kept by the column and handed down to rows and user button, which choose their drawing
 * by it. The model, the machine facts and the sources are held by reference or pointer, so they
 * have to outlive the column.
 */
#include "UI/Window/WindowSidebar.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/PillarSlot.h"
#include "Readings/MachineInfo.h"
#include "Readings/ReadingsFeed.h"
#include "UI/Popover/PopoverHeader.h"
#include "UI/Popover/StatusTexts.h"
#include "UI/Theme/AppBrand.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "UI/Theme/StatusDot.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Theme/ViewRefresh.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/WindowSections.h"
#include "UI/Window/WindowSymbols.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

constexpr int rowHeight = 28;
constexpr int foldedRowHeight = 26; // so that every row fits the smallest window
constexpr int rowInset = 8; // the highlight's distance from the column's edges
constexpr int dotSize = 7;

// Asked for again at each paint, so after a change of theme the painted parts need no more than an
// update().
const Palette &themePalette()
{
    return ThemeState::shared().palette();
}

// Scales the alpha the colour already has instead of replacing it: an opaque accent at 0.18 ends
// at 0.18, a colour already at 0.5 would end at 0.09. The colour comes by value, so the palette's
// own entry stays as it was.
QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

} // namespace

// The row keeps its own copy of the model's row, so the model may be replaced afterwards. As the
// title is painted by hand and never set as the button's text, the accessible name has to be given
// here and again in setRow().
SidebarRow::SidebarRow(const SidebarModel::Row &row, QWidget *parent)
    : QAbstractButton(parent)
    , m_row(row)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(row.title);
    setAccessibleDescription(row.dot ? label(*row.dot) : QString());
    setFont(styledFont(TextStyle::body));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Swaps the content without replacing the widget, so keyboard focus, hover and click connection
// survive a change of level. The connection made in rebuildRows() captured the section by value,
// so a row given another section here would still open the old one; rows whose section changes
// belong in a rebuild. The size hint does not depend on the content, so a repaint is enough.
void SidebarRow::setRow(const SidebarModel::Row &row)
{
    if (m_row == row)
        return;
    m_row = row;
    setAccessibleName(row.title);
    setAccessibleDescription(row.dot ? label(*row.dot) : QString());
    // An unfolded row shows its title itself and carries no tooltip.
    if (m_folded)
        setToolTip(row.title);
    update();
}

void SidebarRow::setFolded(bool folded)
{
    if (m_folded == folded)
        return;
    m_folded = folded;
    setToolTip(folded ? m_row.title : QString());
    // The height policy is Fixed, so the height comes from sizeHint(), which changes from 28 to 26
    // on folding; the layout has to be told to ask again.
    updateGeometry();
    update();
}

void SidebarRow::setCurrent(bool current)
{
    if (m_current == current)
        return;
    m_current = current;
    update();
}

QSize SidebarRow::sizeHint() const
{
    return m_folded ? QSize(WindowSidebar::foldedWidth, foldedRowHeight) : QSize(160, rowHeight);
}

// Records whether the pointer is over the row, for paintEvent() to read, then passes the event on
// so that the button's own handling still takes place.
bool SidebarRow::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter: m_hovering = true; update(); break;
    case QEvent::Leave: m_hovering = false; update(); break;
    default: break;
    }
    return QAbstractButton::event(event);
}

// Draws the highlight first, then the symbol, then the dot and title over it. In a row 240 wide
// the box spans 8 to 232 and the symbol 16 to 32; a dot takes 217 to 224, which leaves the title
// 40 to 213, and without a dot the title reaches 224. Folded to 52, the box spans 8 to 44 and the
// symbol is centred at 18 to 34.
void SidebarRow::paintEvent(QPaintEvent *)
{
    const Palette &colors = themePalette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(rowInset, 1, -rowInset, -1);
    // Keyboard focus gets the same fill as hovering, so someone tabbing through the rows sees
    // where they are. The accent fill of the current row wins over both.
    if (m_current || m_hovering || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_current ? withAlpha(colors.accent, 0.18) : Theme::hover(colors));
        p.drawRoundedRect(box, 6, 6);
    }
    const qreal symbolLeft = m_folded ? box.center().x() - 8 : box.left() + 8;
    const QRectF symbolBox(symbolLeft, box.center().y() - 7, 16, 14);
    Symbols::paint(p, m_row.symbol, symbolBox, m_current ? colors.accent : colors.secondary);
    if (m_folded) {
        // The level dot sits on the symbol's corner; the title is the tooltip.
        if (m_row.dot) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::dotColor(*m_row.dot, colors));
            p.drawEllipse(QRectF(symbolBox.right() - dotSize / 2.0, symbolBox.top() - dotSize / 2.0, dotSize, dotSize));
        }
        return;
    }

    qreal right = box.right() - 8;
    if (m_row.dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::dotColor(*m_row.dot, colors));
        p.drawEllipse(QRectF(right - dotSize, box.center().y() - dotSize / 2.0, dotSize, dotSize));
        // The title's right edge moves in by the dot and a gap of 4, so a long title is elided
        // before it reaches the dot.
        right -= dotSize + 4;
    }
    p.setPen(colors.primary);
    p.setFont(font());
    const QRectF textBox(symbolBox.right() + 8, box.top(), right - symbolBox.right() - 8, box.height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeading,
               fontMetrics().elidedText(m_row.title, Qt::ElideRight, int(textBox.width())));
}

SidebarUserButton::SidebarUserButton(const SidebarFooter &user, QWidget *parent)
    : QAbstractButton(parent)
    , m_user(user)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setToolTip(QCoreApplication::translate("WindowSidebar", "This Computer"));
    setAccessibleName(user.userName);
    setAccessibleDescription(toolTip());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(40);
}

void SidebarUserButton::setFolded(bool folded)
{
    if (m_folded == folded)
        return;
    m_folded = folded;
    updateGeometry();
    update();
}

// Draws at device resolution: side 26 at scale 2 gives an image of 52 by 52 pixels, while the
// device pixel ratio lets the painting below keep to coordinates from 0 to 26. An empty path and a
// picture that can't be read both end in the initials.
QImage SidebarUserButton::avatar(const SidebarFooter &user, int side, qreal scale)
{
    const Palette &colors = themePalette();
    QImage image(QSize(side, side) * scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF square(0, 0, side, side);
    QPainterPath circle;
    circle.addEllipse(square);
    QImage picture;
    if (!user.imagePath.isEmpty()) {
        QImageReader reader(user.imagePath);
        // Applies the orientation stored in the picture's metadata, without which some photos
        // would appear turned.
        reader.setAutoTransform(true);
        picture = reader.read();
    }
    if (!picture.isNull()) {
        // Fill the square, cropping the longer side.
        const QSize scaled = picture.size().scaled(image.size(), Qt::KeepAspectRatioByExpanding);
        // The scaled size covers the image on both sides: a picture of 400 by 300 for 52 by 52
        // becomes 69 by 52, and the source rectangle below starts at (69 - 52) / 2 = 8.5 to cut
        // equally from left and right.
        picture = picture.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.setClipPath(circle);
        p.drawImage(QRectF(0, 0, side, side), picture,
                    QRectF((scaled.width() - image.width()) / 2.0, (scaled.height() - image.height()) / 2.0,
                           image.width(), image.height()));
        // The clip has to go before the outline is drawn, or its outer edge would be cut along the
        // same circle.
        p.setClipping(false);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::track(colors));
        p.drawPath(circle);
        p.setPen(colors.secondary);
        p.setFont(pixelFont(side * 0.4, QFont::DemiBold));
        p.drawText(square, Qt::AlignCenter, user.initials);
    }
    p.setPen(QPen(withAlpha(colors.primary, 0.12), 0.5));
    p.setBrush(Qt::NoBrush);
    // Half the pen's width of 0.5 lies on either side of the path, so moving the path in by 0.25
    // keeps the whole outline inside the image.
    p.drawEllipse(square.adjusted(0.25, 0.25, -0.25, -0.25));
    return image;
}

bool SidebarUserButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter: m_hovering = true; update(); break;
    case QEvent::Leave: m_hovering = false; update(); break;
    default: break;
    }
    return QAbstractButton::event(event);
}

// In a button 240 wide the picture spans 16 to 42 and the text 50 to 224; folded to 52, the
// picture is centred at 13 to 39 and nothing else is drawn.
void SidebarUserButton::paintEvent(QPaintEvent *)
{
    const Palette &colors = themePalette();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(rowInset, 0, -rowInset, 0);
    if (m_hovering || isDown() || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(isDown() ? Theme::selection(colors) : Theme::hover(colors));
        p.drawRoundedRect(box, 6, 6);
    }
    constexpr int side = 26;
    const qreal pictureLeft = m_folded ? box.center().x() - side / 2.0 : box.left() + 8;
    const QRectF picture(pictureLeft, box.center().y() - side / 2.0, side, side);
    // The picture is read from disk once per scale and scheme, not at every paint.
    const QString key = QStringLiteral("%1/%2").arg(devicePixelRatioF()).arg(colors.primary.name());
    // The primary colour is in the key because the outline is painted into the image with it. The
    // user is not, since m_user is set in the constructor and never changes; a setter for it would
    // have to clear the key.
    if (key != m_avatarKey) {
        m_avatar = avatar(m_user, side, devicePixelRatioF());
        m_avatarKey = key;
    }
    p.drawImage(picture, m_avatar);
    if (m_folded)
        return;

    const qreal textLeft = picture.right() + 8;
    const qreal textWidth = box.right() - 8 - textLeft;
    const QFont nameFont = styledFont(TextStyle::callout, QFont::DemiBold);
    const QFont detailFont = styledFont(TextStyle::caption);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF detailMetrics(detailFont);
    // Name and detail are centred as one block with a gap of 1 between them, so `top` starts half
    // the block's height above the middle.
    const qreal height = nameMetrics.height() + 1 + detailMetrics.height();
    qreal top = box.center().y() - height / 2;
    p.setFont(nameFont);
    p.setPen(colors.primary);
    p.drawText(QRectF(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeading | Qt::AlignVCenter,
               nameMetrics.elidedText(m_user.userName, Qt::ElideRight, textWidth));
    top += nameMetrics.height() + 1;
    p.setFont(detailFont);
    p.setPen(colors.secondary);
    p.drawText(QRectF(textLeft, top, textWidth, detailMetrics.height()), Qt::AlignLeading | Qt::AlignVCenter,
               detailMetrics.elidedText(m_user.userDetail, Qt::ElideRight, textWidth));
}

// Builds the widgets, then connects the signals, and ends with a first refresh() because the rows
// and the connection text don't exist until it has run.
WindowSidebar::WindowSidebar(Sources sources, MainWindowModel &model, const MachineInfo &machine, QWidget *parent)
    : QWidget(parent)
    , m_sources(sources)
    , m_model(model)
    , m_machine(machine)
    , m_rowsLayout(new QVBoxLayout)
    , m_connectionDot(new StatusDot)
    , m_connection(new FitLabel)
    , m_user(new SidebarUserButton(SidebarFooter::user(machine)))
    , m_refresh(new ViewRefresh(this, [this] { refresh(); }))
{
    // Has to come before the rows are painted, since they look up their symbols by name in the
    // shared table.
    WindowSymbols::ensure();
    setObjectName(QStringLiteral("windowSidebar"));
    m_footer = SidebarFooter::user(machine);

    auto *brand = new AppBrand(true);
    auto *brandBar = new QWidget;
    m_brandBar = brandBar;
    auto *brandLayout = new QVBoxLayout(brandBar);
    brandLayout->setContentsMargins(16, 12, 16, 8);
    brandLayout->addWidget(brand, 0, Qt::AlignLeading);

    auto *list = new QWidget;
    list->setAutoFillBackground(false);
    list->setLayout(m_rowsLayout);
    m_rowsLayout->setContentsMargins(0, 4, 0, 8);
    m_rowsLayout->setSpacing(0);
    auto *scroll = new QScrollArea;
    m_rowsScroll = scroll;
    scroll->setObjectName(QStringLiteral("sidebarRows"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The list takes the width of the viewport, so rows stretch with the column and need no
    // horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    scroll->viewport()->setAutoFillBackground(false);
    list->setAttribute(Qt::WA_TranslucentBackground);

    // The connection line and when the processor was last sampled.
    auto *connectionRow = new QHBoxLayout;
    connectionRow->setSpacing(6);
    m_connectionDot->setDiameter(6);
    m_connection->setFont(styledFont(TextStyle::caption));
    connectionRow->addWidget(m_connectionDot, 0, Qt::AlignVCenter);
    connectionRow->addWidget(m_connection, 1);
    auto *connection = new QVBoxLayout;
    m_connectionLayout = connection;
    connection->setContentsMargins(16, 0, 16, 0);
    connection->setSpacing(3);
    connection->addLayout(connectionRow);
    // Without both a feed and a clock there is no such label and m_updated stays null, which is
    // why applyFold() and applyPalette() test it.
    if (m_sources.readings && m_sources.clock) {
        m_updated = new UpdatedLabel(*m_sources.readings, *m_sources.clock);
        m_updated->setFont(styledFont(TextStyle::caption));
        connection->addWidget(m_updated);
    }
    auto *footer = new QVBoxLayout;
    footer->setContentsMargins(0, 8, 0, 8);
    footer->setSpacing(6);
    footer->addLayout(connection);
    footer->addWidget(m_user);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(brandBar);
    layout->addWidget(scroll, 1);
    layout->addLayout(footer);

    connect(m_user, &QAbstractButton::clicked, this,
            [this] { m_model.setSection(WindowSection::of(WindowSection::Kind::machine)); });
    // The highlight follows the model and not the click, so a section chosen elsewhere in the
    // window moves it too.
    connect(&m_model, &MainWindowModel::sectionChanged, this, &WindowSidebar::markCurrent);
    if (AlertEngine *alerts = m_sources.alerts) {
        connect(alerts, &AlertEngine::pillarsChanged, m_refresh, &ViewRefresh::schedule);
        // Pillars for which the engine gives no slot are passed over.
        for (const Pillar pillar : allCases<Pillar>())
            if (PillarSlot *slot = alerts->slot(pillar))
                connect(slot, &PillarSlot::levelChanged, m_refresh, &ViewRefresh::schedule);
    }
    if (const ReadingsFeed *readings = m_sources.readings)
        connect(readings, &ReadingsFeed::changed, m_refresh, &ViewRefresh::schedule);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &WindowSidebar::applyPalette);
    applyPalette();
    refresh();
}

// Compares sections exactly, without the mapping markCurrent() uses, so a section that has no row
// of its own gives null.
SidebarRow *WindowSidebar::row(const WindowSection &section) const
{
    for (SidebarRow *row : m_rows)
        if (row->row().section == section)
            return row;
    return nullptr;
}

void WindowSidebar::refreshNow()
{
    m_refresh->flush();
}

// Brings rows and footer in line with the sources. Without an alert engine the model is built from
// no pillars, each at normal level; without a feed the footer shows the label made from empty
// connection facts.
void WindowSidebar::refresh()
{
    const AlertEngine *alerts = m_sources.alerts;
    const SidebarModel model = SidebarModel::build(
        alerts ? alerts->pillars() : QList<Pillar>(),
        [alerts](Pillar pillar) { return alerts ? alerts->level(pillar) : AlertLevel::normal; }, m_machine);
    // Two kinds of change are told apart: if the set of rows differs the widgets are made anew,
    // and if just their content differs, such as a level dot appearing, the existing widgets take
    // it over by position.
    if (!model.sameRows(m_shown)) {
        m_shown = model;
        rebuildRows();
    } else if (model != m_shown) {
        m_shown = model;
        const QList<SidebarModel::Row> rows = model.rows();
        for (qsizetype i = 0; i < rows.size() && i < m_rows.size(); ++i)
            m_rows[i]->setRow(rows[i]);
    }

    // Starts from the last footer, so the user's name, detail and picture path carry over and just
    // the connection is replaced.
    SidebarFooter footer = m_footer;
    if (const ReadingsFeed *readings = m_sources.readings) {
        const NetworkReading &network = readings->current().network;
        footer.isConnected = network.isConnected;
        const ConnectionFacts facts{network.isConnected, network.interfaceType, network.wifiName, network.interfaceName};
        footer.connection = StatusTexts::connectionLabel(facts, true, true);
    } else {
        footer.connection = StatusTexts::connectionLabel({}, true, true);
    }
    m_footer = footer;
    m_connection->setText(footer.connection);
    m_connection->setToolTip(footer.connection);
    m_connectionDot->setToolTip(footer.connection);
    m_connectionDot->setAccessibleName(footer.connection);
    // The connection dot's colour depends on m_footer.isConnected, so it has to be set after the
    // footer is stored.
    applyPalette();
}

// Empties the layout and fills it from m_shown, which refresh() has to set beforehand. The new
// widgets start with the present fold state, and the highlight and header colours are applied at
// the end because they were lost with the old widgets.
void WindowSidebar::rebuildRows()
{
    // The layout owns its items but not the widgets in them, so both are deleted. The stretch at
    // the end has no widget, and deleting null does nothing.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // These lists still point to the deleted widgets and have to be emptied before markCurrent()
    // and applyPalette() walk them.
    m_rows.clear();
    m_headers.clear();
    for (const SidebarModel::Group &group : m_shown.groups) {
        if (!group.header.isEmpty()) {
            auto *header = new QLabel(group.header);
            header->setTextFormat(Qt::PlainText);
            header->setFont(styledFont(TextStyle::subheadline, QFont::DemiBold));
            header->setContentsMargins(16, 12, 16, 4);
            header->setVisible(!m_folded);
            m_headers.append(header);
            m_rowsLayout->addWidget(header);
        }
        for (const SidebarModel::Row &entry : group.rows) {
            auto *row = new SidebarRow(entry);
            row->setFolded(m_folded);
            const WindowSection section = entry.section;
            connect(row, &QAbstractButton::clicked, this, [this, section] { m_model.setSection(section); });
            m_rows.append(row);
            m_rowsLayout->addWidget(row);
        }
    }
    m_rowsLayout->addStretch(1);
    markCurrent();
    applyPalette();
}

void WindowSidebar::setFolded(bool folded)
{
    if (m_folded == folded)
        return;
    m_folded = folded;
    applyFold();
}

// Passes m_folded on to the existing widgets; rows and headers made later read it in
// rebuildRows().
void WindowSidebar::applyFold()
{
    // Folded, the brand makes way for the rows: all of them fit the smallest window.
    m_brandBar->setVisible(!m_folded);
    m_rowsScroll->setVerticalScrollBarPolicy(m_folded ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    for (QLabel *header : std::as_const(m_headers))
        header->setVisible(!m_folded);
    for (SidebarRow *row : std::as_const(m_rows))
        row->setFolded(m_folded);
    // Folded, the connection is its dot, centred; the text moves to its tooltip.
    m_connection->setVisible(!m_folded);
    if (m_updated)
        m_updated->setVisible(!m_folded);
    // Equal margins on both sides centre the dot in the strip: a dot 6 wide gets (52 - 6) / 2 =
    // 23.
    const int side = (foldedWidth - m_connectionDot->sizeHint().width()) / 2;
    m_connectionLayout->setContentsMargins(m_folded ? side : 16, 0, m_folded ? side : 16, 0);
    m_user->setFolded(m_folded);
    updateGeometry();
}

// The model's section is first mapped to the one whose row stands for it, so a page without a row
// of its own can still highlight one.
void WindowSidebar::markCurrent()
{
    const WindowSection current = WindowSections::sidebarRow(m_model.section());
    for (SidebarRow *row : m_rows)
        row->setCurrent(row->row().section == current);
}

// Sets the colours that child widgets store for themselves. Rows and user button read the palette
// while painting, so the update() at the end serves them.
void WindowSidebar::applyPalette()
{
    const Palette &colors = themePalette();
    for (QLabel *header : m_headers) {
        QPalette text = header->palette();
        text.setColor(QPalette::WindowText, colors.secondary);
        header->setPalette(text);
    }
    m_connectionDot->setColor(m_footer.isConnected ? colors.green : colors.red);
    m_connection->setColor(colors.secondary);
    if (m_updated)
        m_updated->setColor(Theme::tertiary(colors));
    update();
}

void WindowSidebar::paintEvent(QPaintEvent *)
{
    const Palette &colors = themePalette();
    QPainter p(this);
    p.fillRect(rect(), colors.content);
    // The bar colour goes on second, so any transparency it has blends with the content colour
    // beneath.
    p.fillRect(rect(), Theme::bar(colors));
}

} // namespace Orlicat
