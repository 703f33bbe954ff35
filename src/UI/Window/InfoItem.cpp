#include "UI/Window/InfoItem.h"

#include "UI/Popover/SectionBlocks.h"
#include "UI/Theme/Divider.h"
#include "UI/Theme/FitLabel.h"
#include "UI/Theme/Fonts.h"
#include "UI/Theme/ThemeState.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Orlicat {

QString InfoItem::plainText(const QList<InfoSection> &sections, bool includingIdentifiers)
{
    QStringList blocks;
    for (const InfoSection &section : sections) {
        QStringList lines;
        for (const InfoItem &item : section.items) {
            if (includingIdentifiers || !item.isIdentifier)
                lines.append(item.label + QStringLiteral(": ") + item.value);
            else if (item.redacted)
                lines.append(item.label + QStringLiteral(": ") + *item.redacted);
        }
        if (lines.isEmpty())
            continue;
        lines.prepend(section.title.toUpper());
        blocks.append(lines.join(QLatin1Char('\n')));
    }
    return blocks.join(QStringLiteral("\n\n"));
}

InfoRow::InfoRow(const QString &label, QWidget *value, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // One line: a long label shrinks, then is cut.
    auto *caption = new FitLabel(label);
    caption->setFont(styledFont(TextStyle::callout));
    caption->setColor(ThemeState::shared().palette().secondary);
    caption->setFixedWidth(150);
    row->addWidget(caption, 0, Qt::AlignTop);
    row->addWidget(value, 1, Qt::AlignTop);
}

InfoGroup::InfoGroup(const InfoSection &section, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(20, 14, 20, 14);
    m_column->setSpacing(6);
    m_column->addWidget(new SectionLabel(section.title));
    m_column->addSpacing(2);
    for (const InfoItem &item : section.items) {
        // Names from outside are shown as they are, never as markup.
        auto *value = new QLabel(item.value);
        value->setTextFormat(Qt::PlainText);
        value->setWordWrap(true);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setFont(styledFont(TextStyle::callout));
        m_column->addWidget(new InfoRow(item.label, value));
    }
    m_column->addStretch(1);
}

void InfoGroup::addExtra(QWidget *extra)
{
    m_column->insertWidget(m_column->count() - 1, extra);
}

GroupGrid::GroupGrid(const QList<QWidget *> &children, QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (qsizetype i = 0; i < children.size(); i += 2) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(children.at(i), 1, Qt::AlignTop);
        if (i + 1 < children.size()) {
            row->addWidget(new Divider(Qt::Vertical));
            row->addWidget(children.at(i + 1), 1, Qt::AlignTop);
        }
        column->addLayout(row);
        column->addWidget(new Divider);
    }
}

} // namespace Orlicat
