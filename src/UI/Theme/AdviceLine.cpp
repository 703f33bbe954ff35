/*
 * Lays out a bulb beside a wrapping text and colours both from the shared theme. The constructor
 * builds the row, hides the bulb from screen readers and ends with applyPalette(), which runs
 * again at every palette change. The text lives in the label alone, so text() and setText() go
 * straight to it.
 */
#include "UI/Theme/AdviceLine.h"

#include "UI/Theme/Accessibility.h"
#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/ThemeState.h"

#include <QFontMetrics>
#include <QHBoxLayout>

namespace Orlicat {

namespace {
constexpr qreal bulbHeight = 9;
}

AdviceLine::AdviceLine(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_bulb(new SymbolView(QStringLiteral("lightbulb"), bulbHeight, this))
    , m_text(new WrappingLabel(text, this))
{
    m_text->setFont(styledFont(TextStyle::subheadline));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Lets the layout ask the label how tall it is at a given width, so wrapped lines get their
    // room.
    policy.setHeightForWidth(true);
    m_text->setSizePolicy(policy);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The bulb stands on the first line's baseline.
    auto *bulbColumn = new QVBoxLayout;
    // With an ascent of 12 the bulb starts 3 down and ends at 12, on the baseline; an ascent under
    // 9 gives no margin.
    bulbColumn->setContentsMargins(0, std::max(0, QFontMetrics(m_text->font()).ascent() - int(bulbHeight)), 0, 0);
    bulbColumn->addWidget(m_bulb);
    bulbColumn->addStretch(1);
    layout->addLayout(bulbColumn);
    layout->addWidget(m_text, 1);
    // The bulb is decoration: screen readers read the text alone.
    Accessibility::hide(m_bulb);

    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &AdviceLine::applyPalette);
    applyPalette();
}

QString AdviceLine::text() const
{
    return m_text->text();
}

void AdviceLine::setText(const QString &text)
{
    m_text->setText(text);
}

void AdviceLine::applyPalette()
{
    const QColor secondary = ThemeState::shared().palette().secondary;
    m_bulb->setColor(secondary);
    m_text->setColor(secondary);
}

} // namespace Orlicat
