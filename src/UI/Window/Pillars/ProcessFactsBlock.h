#pragma once

#include "Readings/ProcessRecords.h"
#include "UI/Window/Pillars/ProcessPageModel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace Orlicat {

class InfoGroup;

// The facts an inspection of the process gathers, as a grid of groups; the
// application's group links to its file and says when it starts by itself.
class ProcessFactsBlock final : public QWidget
{
    Q_OBJECT

public:
    // `reveal` shows a file selected in the file manager.
    explicit ProcessFactsBlock(std::function<void(const QString &path)> reveal, QWidget *parent = nullptr);

    void refresh(const ProcessRef &process, const std::optional<ProcessDetails> &details);

    // The grid shown now, if any.
    QWidget *grid() const { return m_grid; }

private:
    QWidget *backgroundItem(const QString &path);
    void revealFile(const QString &path) const;

    std::function<void(const QString &path)> m_reveal;
    QVBoxLayout *m_slot;
    QWidget *m_grid = nullptr;
    QList<QPointer<InfoGroup>> m_groups; // the grid's groups, one per section shown
    QList<InfoSection> m_shownSections;
    std::optional<QString> m_shownAutostartEntry;
    std::optional<QString> m_shownPath;
};

} // namespace Orlicat
