/*
 * Shows the facts about a process as a grid of titled groups, with links that reveal its files.
 * refresh() takes one of three ways: it returns when nothing differs, sets new values in the
 * existing groups when the layout still fits, or builds a new grid in place of the old one. The
 * m_shown fields and m_groups remember what is on screen and are what the next call compares
 * against.
 */
#include "UI/Window/Pillars/ProcessFactsBlock.h"

#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"
#include "UI/Window/InfoViews.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace Orlicat {

ProcessFactsBlock::ProcessFactsBlock(std::function<void(const QString &path)> reveal, QWidget *parent)
    : QWidget(parent)
    , m_reveal(std::move(reveal))
    , m_slot(new QVBoxLayout(this))
{
    m_slot->setContentsMargins(0, 0, 0, 0);
}

// The reveal function may be empty; the links then do nothing, where calling an empty
// std::function would throw.
void ProcessFactsBlock::revealFile(const QString &path) const
{
    if (m_reveal)
        m_reveal(path);
}

void ProcessFactsBlock::refresh(const ProcessRef &process, const std::optional<ProcessDetails> &details)
{
    const QList<InfoSection> sections = ProcessPage::sections(process, details);
    const std::optional<QString> autostartEntry = details ? details->autostartEntryPath : std::nullopt;
    // The grid is tested first so that the first call builds one even if the sections are empty,
    // like the initial m_shownSections.
    if (m_grid && sections == m_shownSections && autostartEntry == m_shownAutostartEntry)
        return;
    const std::optional<QString> path = details ? details->path : std::nullopt;
    // Finds the group that carries the file link by its content: with the path /usr/bin/foo, it is
    // a group with an item of exactly that value. Without a path no group qualifies.
    const auto isApplication = [&path](const InfoSection &section) {
        return path && std::any_of(section.items.cbegin(), section.items.cend(),
                                   [&](const InfoItem &item) { return item.value == *path; });
    };

    // The same groups with the same links: only the values change, in place,
    // so that a value being selected or copied is not lost at each inspection.
    const auto sameShape = [&] {
        if (!m_grid || sections.size() != m_groups.size() || autostartEntry != m_shownAutostartEntry
            || path != m_shownPath)
            return false;
        // Indexing m_shownSections is within bounds because it is always set along with m_groups,
        // whose size was compared above. Both sides may be tested against the current path, since
        // it equals the shown one by now.
        for (qsizetype i = 0; i < sections.size(); ++i) {
            if (!m_groups.at(i) || sections.at(i).title != m_shownSections.at(i).title
                || isApplication(sections.at(i)) != isApplication(m_shownSections.at(i)))
                return false;
        }
        return true;
    };
    if (sameShape()) {
        for (qsizetype i = 0; i < sections.size(); ++i)
            m_groups.at(i)->setItems(sections.at(i).items);
        m_shownSections = sections;
        return;
    }

    m_shownSections = sections;
    m_shownAutostartEntry = autostartEntry;
    m_shownPath = path;
    if (m_grid) {
        // One of its links may be the sender of what changed the facts.
        m_slot->removeWidget(m_grid);
        // Deletion waits for the event loop and the old grid is still a child until then, so it is
        // hidden to keep it from showing beside the new one.
        m_grid->hide();
        m_grid->deleteLater();
    }
    // Drops the pointers into the old grid before the new groups are appended.
    m_groups.clear();

    QList<QWidget *> groups;
    for (const InfoSection &section : sections) {
        auto *group = new InfoGroup(section.title);
        group->setItems(section.items);
        if (isApplication(section)) {
            auto *show = new TextLinkButton(QCoreApplication::translate("ProcessDetailPage", "Show in Files"), true);
            show->setFont(styledFont(TextStyle::callout));
            // The handler keeps its own copy of the path, as the details it came from are gone by
            // the time of a click.
            connect(show, &QAbstractButton::clicked, this, [this, file = *path] { revealFile(file); });
            auto *link = new QWidget;
            auto *linkRow = new QHBoxLayout(link);
            linkRow->setContentsMargins(0, 0, 0, 0);
            linkRow->addWidget(show);
            linkRow->addStretch(1);
            group->addExtra(new InfoRow(QString(), link));
            // The background row hangs on the group with the path, so an autostart entry without a
            // known path shows no row.
            if (autostartEntry)
                group->addExtra(new InfoRow(QCoreApplication::translate("ProcessDetailPage", "Background"), backgroundItem(*autostartEntry)));
        }
        groups.append(group);
        m_groups.append(group);
    }
    auto *grid = new GroupGrid;
    grid->setChildren(groups);
    m_grid = grid;
    m_slot->addWidget(m_grid);
}

// Builds the value side of the background row: what it means, a link to the autostart entry, and
// how to turn it off. The link reads the same as the one for the program's file, so its tooltip
// gives the path it opens.
QWidget *ProcessFactsBlock::backgroundItem(const QString &path)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *starts = new WrappingLabel(QCoreApplication::translate("ProcessDetailPage", "Starts in the background with your computer"));
    starts->setFont(styledFont(TextStyle::callout));
    column->addWidget(starts);
    auto *show = new TextLinkButton(QCoreApplication::translate("ProcessDetailPage", "Show in Files"), true);
    show->setFont(styledFont(TextStyle::callout));
    show->setToolTip(path);
    connect(show, &QAbstractButton::clicked, this, [this, path] { revealFile(path); });
    column->addWidget(show, 0, Qt::AlignLeading);
    auto *howTo = new WrappingLabel(
        QCoreApplication::translate("ProcessDetailPage", "To turn it off, remove it from your desktop's startup applications, or disable its user service. If "
           "it is already off there, it no longer starts by itself, though it still shows here."));
    howTo->setFont(styledFont(TextStyle::caption));
    howTo->setColor(Theme::tertiary(ThemeState::shared().palette()));
    column->addWidget(howTo);
    return box;
}

} // namespace Orlicat
