#pragma once

#include "UI/Window/Pillars/Network/NetworkPageModel.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QVBoxLayout;

namespace Orlicat {

class StatRow;
class WrappingLabel;

// The network page's figures: the connection's figure row, the notes on how
// its probes measure, and the Wi-Fi link's row while there is a Wi-Fi link.
class NetworkFigures final : public QWidget
{
    Q_OBJECT

public:
    explicit NetworkFigures(QWidget *parent = nullptr);

    // `signalColor` marks the Wi-Fi signal when the status suspects it.
    void setState(const NetworkPageState &state, const QColor &signalColor);

    StatRow *figuresRow() const { return m_figures; }
    StatRow *wifiRow() const { return m_wifiRow; }
    QWidget *wifiBlock() const { return m_wifiBlock; }
    QWidget *notesBlock() const { return m_notesBlock; }
    const QStringList &notes() const { return m_notes; }

private:
    void showNotes(const QStringList &notes);
    void applyPalette();

    StatRow *m_figures;
    QWidget *m_notesBlock;
    QVBoxLayout *m_notesColumn;
    QList<WrappingLabel *> m_noteLabels;
    QStringList m_notes;
    QWidget *m_wifiBlock;
    StatRow *m_wifiRow;
};

} // namespace Orlicat
