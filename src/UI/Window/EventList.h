#pragma once

#include "UI/Window/EventsViewModel.h"

#include <QAbstractListModel>
#include <QListView>
#include <QStyledItemDelegate>

namespace Orlicat {

// The rows of the events list, for a QListView; reset whenever they change.
class EventListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<EventListRow> &rows);
    const QList<EventListRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<EventListRow> m_rows;
};

// Paints one event row: the pillar's symbol, title and message on the left,
// the level with its dot and the when text over the area and delivery note on
// the right; the stripe and the hover fill reach `bleed` beyond the content.
class EventRowDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int bleed = 8;
    static constexpr int minimumContentHeight = 30;
    static constexpr int verticalPadding = 5;

    EventRowDelegate(const EventListModel &rows, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static int rowHeight();

private:
    const EventListModel &m_rows;
};

// The scrolling list of event rows; only the rows on screen are painted, so
// hundreds of events scroll smoothly. A click on a row asks for its pillar.
class EventList final : public QListView
{
    Q_OBJECT

public:
    explicit EventList(QWidget *parent = nullptr);

    void setRows(const QList<EventListRow> &rows);
    const QList<EventListRow> &rows() const { return m_model->rows(); }

Q_SIGNALS:
    void rowActivated(Pillar pillar);

private:
    EventListModel *m_model;
};

} // namespace Orlicat
