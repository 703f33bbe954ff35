/*
 * Paints a compact button showing one of a list of strings, with a menu of them behind it. The
 * labels and the chosen index drive both: setOptions and setCurrentIndex change them, then rebuild
 * makes the menu afresh so that its check agrees. A pick from the menu also runs through
 * setCurrentIndex, before `activated` is emitted, so a listener already reads the new index.
 */
#include "UI/Theme/MenuPicker.h"

#include "Kit/Fonts.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QEvent>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace Orlicat {

namespace {

constexpr qreal chevronWidth = 7;
constexpr qreal padding = 5;
constexpr qreal gap = 4;

} // namespace

MenuPicker::MenuPicker(const QString &accessibleLabel, QWidget *parent)
    : QToolButton(parent)
    , m_menu(new QMenu(this))
{
    setPopupMode(QToolButton::InstantPopup);
    setMenu(m_menu);
    setFocusPolicy(Qt::TabFocus);
    // Asks Qt for the HoverEnter and HoverLeave events that event() turns into m_hovering.
    setAttribute(Qt::WA_Hover);
    setAccessibleName(accessibleLabel);
    setFont(styledFont(TextStyle::caption));
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, qOverload<>(&QWidget::update));
}

void MenuPicker::setOptions(const QStringList &labels)
{
    m_labels = labels;
    m_current = labels.isEmpty() ? -1 : 0;
    rebuild();
    updateGeometry();
    update();
}

void MenuPicker::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_labels.size() || index == m_current)
        return;
    m_current = index;
    rebuild();
    setAccessibleDescription(m_labels.at(index));
    update();
}

void MenuPicker::rebuild()
{
    // clear() deletes the actions but not their group, a child of the menu, so each rebuild would
    // otherwise leave one more behind.
    qDeleteAll(m_menu->findChildren<QActionGroup *>(Qt::FindDirectChildrenOnly));
    m_menu->clear();
    // The choices exclude each other: radio items.
    auto *choices = new QActionGroup(m_menu);
    for (int i = 0; i < m_labels.size(); ++i) {
        QAction *action = m_menu->addAction(m_labels.at(i));
        action->setCheckable(true);
        action->setChecked(i == m_current);
        choices->addAction(action);
        // Picking the option already current leaves setCurrentIndex early, but `activated` is
        // still emitted.
        connect(action, &QAction::triggered, this, [this, i] {
            setCurrentIndex(i);
            Q_EMIT activated(i);
        });
    }
}

QSize MenuPicker::sizeHint() const
{
    int widest = 0;
    for (const QString &label : m_labels)
        widest = std::max(widest, fontMetrics().horizontalAdvance(label));
    // A widest label of 40 pixels gives 5 * 2 + 40 + 4 + 7 = 61; paintEvent takes the same amounts
    // off again, leaving 40 for the text.
    return {int(std::ceil(padding * 2 + widest + gap + chevronWidth)), 22};
}

bool MenuPicker::event(QEvent *event)
{
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave) {
        m_hovering = event->type() == QEvent::HoverEnter;
        update();
    }
    return QToolButton::event(event);
}

void MenuPicker::paintEvent(QPaintEvent *)
{
    const Palette &palette = ThemeState::shared().palette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
    QPainterPath track;
    track.addRoundedRect(box, 5, 5);
    painter.fillPath(track, isDown() ? Theme::selection(palette) : m_hovering ? Theme::hover(palette)
                                                                               : Theme::track(palette));
    const QColor text = isEnabled() ? palette.primary : palette.secondary;
    painter.setPen(text);
    painter.setFont(font());
    const QRectF textBox(padding, 0, width() - padding * 2 - gap - chevronWidth, height());
    // -1 stands for an empty list, which has no label to read.
    if (m_current >= 0)
        painter.drawText(textBox, Qt::AlignLeading | Qt::AlignVCenter, m_labels.at(m_current));
    const qreal chevronHeight = chevronWidth * 5.5 / 9;
    Symbols::paint(painter, QStringLiteral("chevron.down"),
                   QRectF(width() - padding - chevronWidth, (height() - chevronHeight) / 2, chevronWidth,
                          chevronHeight),
                   palette.secondary);
}

} // namespace Orlicat
