#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace Orlicat {

// One labelled fact line of the window's fact lists.
struct InfoItem
{
    QString label;
    QString value;
    bool isIdentifier = false;          // names the computer, its user or their network
    std::optional<QString> redacted;    // shown without identifiers; none: the line is left out

    bool operator==(const InfoItem &) const = default;

    // The sections as plain text: a block per section (its title upper-cased,
    // then "label: value" lines), blocks separated by a blank line.
    static QString plainText(const QList<struct InfoSection> &sections, bool includingIdentifiers);
};

// A titled list of facts.
struct InfoSection
{
    QString title;
    QList<InfoItem> items;

    bool operator==(const InfoSection &) const = default;
};

// A label in a 150-pixel column and a value widget beside it.
class InfoRow final : public QWidget
{
    Q_OBJECT

public:
    InfoRow(const QString &label, QWidget *value, QWidget *parent = nullptr);
};

// A titled list of fact rows with selectable, wrapping values, then extra widgets.
class InfoGroup final : public QWidget
{
    Q_OBJECT

public:
    explicit InfoGroup(const InfoSection &section, QWidget *parent = nullptr);

    // Appends a widget after the items.
    void addExtra(QWidget *extra);

private:
    QVBoxLayout *m_column;
};

// Children two per row with a divider between them and under every row.
class GroupGrid final : public QWidget
{
    Q_OBJECT

public:
    explicit GroupGrid(const QList<QWidget *> &children, QWidget *parent = nullptr);
};

} // namespace Orlicat
