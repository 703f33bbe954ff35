/*
 * Gives the settings form its building blocks and switches them between a compact and a wide look.
 * setWide() stores a flag on the root and relayoutTree() walks what lies below it; a block looks
 * the flag up through its parents and calls applyLayout() only when the answer changed. A block
 * put into a form later receives ParentChange and lays out its own subtree the same way. Colours
 * take a separate path: followPalette() applies them at once and again on a palette change, so
 * PreferenceGroup, whose colours depend on the layout too, applies them from both paths.
 */
#include "UI/Platform/LinkOpener.h"
#include "UI/Preferences/PreferenceBlocks.h"

#include "Kit/ButtonStyles.h"
#include "Kit/Fonts.h"
#include "Kit/Symbols.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace Orlicat {

namespace {

const char wideProperty[] = "preferencesWideLayout";
// Holds the width asked for in compactWidth(), so that a later layout switch can apply it again.
const char compactWidthProperty[] = "preferencesCompactWidth";

void applyCompactWidth(QWidget *control, bool wide)
{
    const QVariant width = control->property(compactWidthProperty);
    // Controls that never went through compactWidth() keep their own sizes.
    if (!width.isValid())
        return;
    if (wide) {
        control->setMinimumWidth(0);
        control->setMaximumWidth(QWIDGETSIZE_MAX);
        // With the limits lifted, the Fixed policy holds the control at its size hint, which is
        // its ideal width.
        control->setSizePolicy(QSizePolicy::Fixed, control->sizePolicy().verticalPolicy());
    } else {
        // Narrow, but never narrower than its longest choice: a translation may be longer.
        control->setMinimumWidth(0);
        control->setMaximumWidth(QWIDGETSIZE_MAX);
        // With a width of 120, a size hint of 90 gives 120 and a size hint of 135 gives 135.
        control->setFixedWidth(std::max(width.toInt(), control->sizeHint().width()));
    }
}

// Lays out every block and sized control below `root` (and `root` itself).
void relayoutTree(QWidget *root)
{
    // relayout() handles a single block and does not descend, so the walk over the children
    // happens here. findChildren() is recursive and reaches nested blocks and controls as well.
    if (auto *block = qobject_cast<PreferenceBlock *>(root))
        block->relayout();
    const bool wide = PreferencesLayout::isWide(root);
    applyCompactWidth(root, wide);
    for (QWidget *child : root->findChildren<QWidget *>()) {
        if (auto *block = qobject_cast<PreferenceBlock *>(child))
            block->relayout();
        applyCompactWidth(child, wide);
    }
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

// The rows of a group: on a rounded card parted by lines in the wide layout.
class GroupBody final : public QWidget
{
public:
    using QWidget::QWidget;
    // Set by PreferenceGroup::applyLayout(), which also asks for the repaint.
    bool wide = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!wide)
            return;
        const Palette &palette = ThemeState::shared().palette();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the middle of the one-pixel border on pixel centres, so the
        // antialiased outline stays sharp and inside the widget.
        const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Theme::separator(palette), 1));
        painter.setBrush(Theme::bar(palette));
        painter.drawRoundedRect(card, 8, 8);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Theme::separator(palette), 1));
        const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
        std::optional<int> previousBottom;
        // Direct children come in the order they were added, which is also their order from top to
        // bottom, because addRow() only appends.
        for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // A hidden or empty row gets no line, and previousBottom still refers to the last row
            // that shows. Two visible rows with a hidden one between them are thus parted by one
            // line.
            if (child->isHidden() || child->height() <= 0)
                continue;
            if (previousBottom) {
                // The line runs midway through the gap. A 28-pixel row at the top margin of 8 ends
                // at 36, the next starts 12 lower at 48, and the line is drawn at 42.
                const int y = (*previousBottom + child->geometry().top()) / 2;
                painter.drawLine(margins.left(), y, width() - margins.right(), y);
            }
            previousBottom = child->geometry().bottom() + 1;
        }
    }
};

FormLinks::Opener &installedOpener()
{
    // Empty until setOpener() installs one; FormLinks::open() then goes to LinkOpener.
    static FormLinks::Opener opener;
    return opener;
}

} // namespace

namespace PreferencesLayout {

bool isWide(const QWidget *widget)
{
    // The nearest widget that carries the flag decides, even if it says false. Without a flag, as
    // for a block not yet in a form, the answer is compact.
    for (const QWidget *at = widget; at; at = at->parentWidget()) {
        const QVariant flag = at->property(wideProperty);
        if (flag.isValid())
            return flag.toBool();
    }
    return false;
}

void setWide(QWidget *root, bool wide)
{
    // The flag must be stored first, since the blocks read it back during the walk.
    root->setProperty(wideProperty, wide);
    relayoutTree(root);
}

void followPalette(QWidget *context, std::function<void(const Palette &)> apply)
{
    // This first call runs before followPalette() returns, so the constructors below use it only
    // once the widgets that `apply` touches exist.
    apply(ThemeState::shared().palette());
    QObject::connect(&ThemeState::shared(), &ThemeState::paletteChanged, context,
                     [apply] { apply(ThemeState::shared().palette()); });
}

} // namespace PreferencesLayout

PreferenceBlock::PreferenceBlock(QWidget *parent)
    : QWidget(parent)
{
}

void PreferenceBlock::relayout()
{
    const bool wide = PreferencesLayout::isWide(this);
    // m_wide is empty before the first call, so that call lays the block out even when the answer
    // is compact.
    if (m_wide == wide)
        return;
    m_wide = wide;
    // A pure virtual in this class, so the base constructor cannot start the first layout. Each
    // block calls relayout() at the end of its own constructor instead, and a new kind of block
    // has to do the same.
    applyLayout(wide);
}

bool PreferenceBlock::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // Put into (or moved within) a form: take its layout, with everything below.
    if (event->type() == QEvent::ParentChange)
        relayoutTree(this);
    return handled;
}

NoteText::NoteText(const QString &text, QWidget *parent)
    : ClampedText(0, parent)
{
    // The line limit of 0 given to ClampedText lets the note wrap freely, where PreferenceRow
    // allows its label 2 lines.
    setText(text);
    setFont(styledFont(TextStyle::subheadline));
    PreferencesLayout::followPalette(this, [this](const Palette &palette) { setColor(palette.secondary); });
}

PreferenceGroup::PreferenceGroup(const QString &title, const std::optional<QString> &footnote, QWidget *parent)
    : PreferenceBlock(parent)
    , m_layout(new QVBoxLayout(this))
    , m_caption(new SectionLabel(title, this))
    , m_body(new GroupBody(this))
    , m_bodyLayout(new QVBoxLayout(m_body))
    , m_footnote(new WrappingLabel(QString(), this))
{
    m_layout->addWidget(m_caption);
    m_layout->addWidget(m_body);
    m_layout->addWidget(m_footnote);
    setFootnote(footnote);
    PreferencesLayout::followPalette(this, [this](const Palette &palette) { applyPalette(palette); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Comes last because applyLayout() touches the caption, body, footnote and both layouts. It
    // also hides the caption of a group without a title.
    relayout();
}

QString PreferenceGroup::title() const
{
    return m_caption->text();
}

void PreferenceGroup::setTitle(const QString &title)
{
    m_caption->setText(title);
    m_caption->setVisible(!title.isEmpty());
}

void PreferenceGroup::setFootnote(const std::optional<QString> &footnote)
{
    // The optional is kept beside the label's text, so footnote() can still tell none from an
    // empty text, though the label is hidden for both.
    m_footnoteText = footnote;
    m_footnote->setText(footnote.value_or(QString()));
    m_footnote->setVisible(footnote.has_value() && !footnote->isEmpty());
}

void PreferenceGroup::addRow(QWidget *row)
{
    // The layout makes the row a child of the body. For a PreferenceBlock this sends ParentChange,
    // and the row takes the group's layout.
    m_bodyLayout->addWidget(row);
}

void PreferenceGroup::applyLayout(bool wide)
{
    // The cast holds because the constructor always creates m_body as a GroupBody.
    static_cast<GroupBody *>(m_body)->wide = wide;
    if (wide) {
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(6);
        m_bodyLayout->setContentsMargins(12, 8, 12, 8);
        m_bodyLayout->setSpacing(12);
        m_footnote->setFont(styledFont(TextStyle::footnote));
    } else {
        m_layout->setContentsMargins(14, 10, 14, 10);
        m_layout->setSpacing(6);
        m_bodyLayout->setContentsMargins(0, 0, 0, 0);
        m_bodyLayout->setSpacing(6);
        m_footnote->setFont(styledFont(TextStyle::caption));
    }
    // Setting the same title again brings the caption's visibility in line with its text.
    setTitle(title());
    applyPalette(ThemeState::shared().palette());
    m_body->update();
}

void PreferenceGroup::applyPalette(const Palette &palette)
{
    // The wide section's header reads like a heading; the popover's caption stays quiet.
    if (isWide()) {
        m_caption->setFont(styledFont(TextStyle::headline));
        m_caption->setColor(palette.primary);
        m_footnote->setColor(palette.secondary);
    } else {
        m_caption->setFont(styledFont(TextStyle::subheadline, QFont::DemiBold));
        m_caption->setColor(palette.secondary);
        m_footnote->setColor(Theme::tertiary(palette));
    }
}

PreferenceRow::PreferenceRow(const QString &label, QWidget *control, QWidget *parent)
    : PreferenceBlock(parent)
    , m_label(new ClampedText(2, this))
    , m_controls(new QHBoxLayout)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 gives spare width to the label and pushes the controls to the trailing
    // side.
    layout->addWidget(m_label, 1, Qt::AlignVCenter);
    m_controls->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_controls);
    m_label->setText(label);
    if (control)
        addControl(control);
    PreferencesLayout::followPalette(this, [this](const Palette &palette) { m_label->setColor(palette.primary); });
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    relayout();
}

QString PreferenceRow::label() const
{
    return m_label->text();
}

void PreferenceRow::setLabel(const QString &label)
{
    m_label->setText(label);
}

void PreferenceRow::addControl(QWidget *control)
{
    m_controls->addWidget(control, 0, Qt::AlignVCenter);
    // A plain control such as a combo box does not react to a new parent by itself, so its compact
    // width is worked out again here, now with the row as its ancestor.
    relayoutTree(control);
}

void PreferenceRow::applyLayout(bool wide)
{
    m_label->setFont(styledFont(wide ? TextStyle::body : TextStyle::callout));
    setMinimumHeight(wide ? 28 : 24);
}

GroupSeparator::GroupSeparator(QWidget *parent)
    : PreferenceBlock(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    relayout();
}

void GroupSeparator::applyLayout(bool wide)
{
    // In the wide layout the separator stays in place but takes no height.
    setFixedHeight(wide ? 0 : 1);
}

void GroupSeparator::paintEvent(QPaintEvent *)
{
    if (isWide())
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Theme::separator(ThemeState::shared().palette()));
}

FormActionButton::FormActionButton(const QString &text, QWidget *parent)
    : PreferenceBlock(parent)
    , m_text(text)
    , m_link(new TextLinkButton(text, true, this))
    , m_push(new QPushButton(text, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_link);
    layout->addWidget(m_push);
    m_link->setFont(styledFont(TextStyle::subheadline));
    // Otherwise Return pressed elsewhere in a dialog could trigger this button.
    m_push->setAutoDefault(false);
    m_push->setMinimumWidth(m_push->fontMetrics().horizontalAdvance(text) + 24);
    // Both buttons exist all the time and forward to the same signal, so users of this class need
    // not know which one is visible.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(m_link), static_cast<QAbstractButton *>(m_push)})
        connect(button, &QAbstractButton::clicked, this, &FormActionButton::clicked);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    relayout();
}

void FormActionButton::setText(const QString &text)
{
    m_text = text;
    m_link->setText(text);
    m_push->setText(text);
    // The style's own margin leaves the text nearly touching the border.
    m_push->setMinimumWidth(m_push->fontMetrics().horizontalAdvance(text) + 24);
}

QAbstractButton *FormActionButton::button() const
{
    return isWide() ? static_cast<QAbstractButton *>(m_push) : static_cast<QAbstractButton *>(m_link);
}

void FormActionButton::click()
{
    // Goes through the visible button, so a disabled one ignores the call and `clicked` is sent
    // just as for a real press.
    button()->click();
}

void FormActionButton::applyLayout(bool wide)
{
    m_link->setVisible(!wide);
    m_push->setVisible(wide);
    updateGeometry();
}

void setPresent(QWidget *row, bool present)
{
    // setVisible(true) on a widget without a parent would open it as a window of its own.
    if (row->parentWidget()) {
        row->setVisible(present);
    } else if (!present) {
        row->hide();
    } else {
        // Forget an earlier hide, so the row shows with its parent.
        row->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    }
}

void compactWidth(QWidget *control, int width)
{
    // Stored as a property, so the call works before the control has a parent; relayoutTree()
    // finds it later.
    control->setProperty(compactWidthProperty, width);
    applyCompactWidth(control, PreferencesLayout::isWide(control));
}

FooterBar::FooterBar(QWidget *parent)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(14, 8, 14, 8);
    setFont(styledFont(TextStyle::caption));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    PreferencesLayout::followPalette(this, [this](const Palette &palette) {
        setTextColor(this, palette.secondary);
        update();
    });
}

void FooterBar::paintEvent(QPaintEvent *)
{
    const Palette &palette = ThemeState::shared().palette();
    QPainter painter(this);
    painter.fillRect(rect(), Theme::bar(palette));
    painter.fillRect(QRect(0, 0, width(), 1), Theme::separator(palette));
}

QIcon formSymbolIcon(const QString &name, QSize size, const QRectF &box)
{
    // Twice the pixels at a ratio of 2 keep the symbol sharp on dense screens, while painting
    // still uses logical units. A size of 20 by 18 gives 40 by 36 pixels, and a 13 by 13 box at
    // (3.5, 2.5) is centred in it.
    QPixmap pixmap(size * 2);
    pixmap.setDevicePixelRatio(2);
    // A new pixmap has undefined contents, so it has to be cleared before painting.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    Symbols::paint(painter, name, box, Qt::black);
    return QIcon(pixmap);
}

namespace FormLinks {

bool open(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (installedOpener())
        return installedOpener()(url);
    LinkOpener::open(url);
    // Here true says only that the address was handed on; an installed opener reports its own
    // result.
    return true;
}

Opener setOpener(Opener opener)
{
    // Returning the old opener lets the caller put it back afterwards.
    return std::exchange(installedOpener(), std::move(opener));
}

} // namespace FormLinks

} // namespace Orlicat
