/*
 * Shows the connection's figures, the notes under them and a row for the Wi-Fi link. setState
 * derives all three from one page state through NetworkPageModel and touches the widgets only
 * where the result differs from what they show. Notes are the one part whose widgets are created
 * and deleted as the state changes.
 */
#include "UI/Window/Pillars/Network/NetworkFigures.h"

#include "Kit/ClampedText.h"
#include "UI/Theme/Divider.h"
#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"
#include "UI/Window/Pillars/Network/ConnectionDetails.h"
#include "UI/Window/Pillars/PageFrame.h"

#include <QVBoxLayout>

namespace Orlicat {

// The two layouts' parents must exist first: m_notesBlock is declared before m_notesColumn in the
// class, and members are initialised in that order.
NetworkFigures::NetworkFigures(QWidget *parent)
    : QWidget(parent)
    , m_figures(new StatRow)
    , m_notesBlock(new QWidget)
    , m_notesColumn(new QVBoxLayout(m_notesBlock))
    , m_wifiBlock(new QWidget)
    , m_wifiRow(new StatRow)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_figures);
    m_notesColumn->setContentsMargins(20, 0, 20, 12);
    m_notesColumn->setSpacing(4);
    m_notesBlock->setVisible(false);
    column->addWidget(m_notesBlock);
    column->addWidget(new Divider);

    auto *wifiColumn = new QVBoxLayout(m_wifiBlock);
    wifiColumn->setContentsMargins(0, 0, 0, 0);
    wifiColumn->setSpacing(0);
    wifiColumn->addWidget(m_wifiRow);
    wifiColumn->addWidget(new Divider);
    m_wifiBlock->setVisible(false);
    column->addWidget(m_wifiBlock);

    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &NetworkFigures::applyPalette);
}

void NetworkFigures::applyPalette()
{
    // Recolours the notes alone. The figures take their colours from the palette passed in
    // setState. as_const keeps the loop from detaching the list.
    for (WrappingLabel *note : std::as_const(m_noteLabels))
        note->setColor(ThemeState::shared().palette().secondary);
}

void NetworkFigures::setState(const NetworkPageState &state, const QColor &signalColor)
{
    const QList<Stat> figures = NetworkPageModel::figures(state, ThemeState::shared().palette())
                              + NetworkPageModel::connectionStats(state, signalColor);
    if (figures != m_figures->stats())
        m_figures->setStats(figures);

    showNotes(NetworkPageModel::probeNotes(state));

    m_wifiBlock->setVisible(state.wifi.has_value());
    // The optional is read only when it holds a link. Without one the row keeps its last figures,
    // hidden with the block.
    if (state.wifi) {
        const QList<Stat> wifi = NetworkPageModel::wifiStats(*state.wifi, signalColor);
        if (wifi != m_wifiRow->stats())
            m_wifiRow->setStats(wifi);
    }
}

void NetworkFigures::showNotes(const QStringList &notes)
{
    // Equal notes keep their labels, so repeated updates do not rebuild the text.
    if (notes == m_notes)
        return;
    m_notes = notes;
    // Deleting a label also takes it out of the layout. The list must be cleared right after, or
    // applyPalette would reach deleted labels.
    qDeleteAll(m_noteLabels);
    m_noteLabels.clear();
    for (const QString &note : notes) {
        auto *label = new WrappingLabel(note);
        label->setFont(styledFont(TextStyle::callout));
        label->setColor(ThemeState::shared().palette().secondary);
        m_notesColumn->addWidget(label);
        m_noteLabels.append(label);
    }
    m_notesBlock->setVisible(!notes.isEmpty());
}

} // namespace Orlicat
