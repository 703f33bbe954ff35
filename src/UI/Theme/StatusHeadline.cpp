/*
 * Shows an alert level as a coloured dot beside a sentence. model() turns the level, the sentence,
 * the compact choice and the palette into one plain value, without touching a widget. A new status
 * and a palette change both end in apply(), which hands that value's parts to the dot, the text
 * and the layout.
 */
#include "UI/Theme/StatusHeadline.h"

#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "UI/Theme/StatusDot.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QHBoxLayout>

namespace Orlicat {

StatusHeadline::Model StatusHeadline::model(AlertLevel worstLevel, const QString &sentence, bool compact,
                                            const Palette &palette)
{
    return {.dotColor = Theme::dotColor(worstLevel, palette),
            .dotDiameter = compact ? 7 : 8,
            .font = styledFont(compact ? TextStyle::callout : TextStyle::body, QFont::DemiBold),
            .textColor = Theme::headlineColor(worstLevel, palette),
            .margins = compact ? QMargins(14, 8, 14, 8) : QMargins(14, 12, 14, 12),
            .sentence = sentence};
}

StatusHeadline::StatusHeadline(bool compact, QWidget *parent)
    : QWidget(parent)
    , m_dot(new StatusDot(this))
    , m_text(new ClampedText(2, this))
    , m_compact(compact)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(8);
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    layout->addWidget(m_text, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &StatusHeadline::apply);
    // Has to come after the layout is made, because apply() sets the margins through layout().
    apply();
}

void StatusHeadline::setStatus(AlertLevel worstLevel, const QString &sentence)
{
    // Kept so that a palette change can build the model again without the caller.
    m_level = worstLevel;
    m_sentence = sentence;
    apply();
}

void StatusHeadline::apply()
{
    const Model next = model(m_level, m_sentence, m_compact, ThemeState::shared().palette());
    // An equal model leaves the children alone, so setting the same status again costs no update.
    if (next == m_model)
        return;
    m_model = next;
    m_dot->setColor(m_model.dotColor);
    m_dot->setDiameter(m_model.dotDiameter);
    m_text->setFont(m_model.font);
    m_text->setColor(m_model.textColor);
    m_text->setText(m_model.sentence);
    layout()->setContentsMargins(m_model.margins);
}

} // namespace Orlicat
