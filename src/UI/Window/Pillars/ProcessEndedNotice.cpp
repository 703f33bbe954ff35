/*
 * Builds the band that tells the reader the process has ended and which ranges still hold its
 * history. The text is fixed and the colour follows the theme; the owner decides when the band
 * shows.
 */
#include "UI/Window/Pillars/ProcessEndedNotice.h"

#include "Kit/ClampedText.h"
#include "UI/Theme/Divider.h"
#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace Orlicat {

ProcessEndedNotice::ProcessEndedNotice(QWidget *parent)
    : QWidget(parent)
    , m_text(new WrappingLabel(QCoreApplication::translate(
          "ProcessDetailPage",
          "This process has ended. Its saved history is still available in the 1h, 24h and 7d ranges.")))
{
    auto *noticeColumn = new QVBoxLayout(this);
    noticeColumn->setContentsMargins(0, 0, 0, 0);
    noticeColumn->setSpacing(0);
    auto *noticePad = new QVBoxLayout;
    noticePad->setContentsMargins(20, 12, 20, 12);
    m_text->setFont(styledFont(TextStyle::callout));
    noticePad->addWidget(m_text);
    noticeColumn->addLayout(noticePad);
    // The divider belongs to the band, so it disappears with it.
    noticeColumn->addWidget(new Divider);
    // Starts hidden; ProcessDetailPage::refresh() shows it once the process has ended.
    setVisible(false);

    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &ProcessEndedNotice::applyPalette);
}

void ProcessEndedNotice::applyPalette()
{
    m_text->setColor(ThemeState::shared().palette().secondary);
}

} // namespace Orlicat
