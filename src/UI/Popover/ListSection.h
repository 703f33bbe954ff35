#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace Orlicat {

class DetailText;

// A list block of the Advanced dashboard: its title with a control at the
// right, the line shown when there is nothing to list, and rows that are kept
// across refreshes and filled in order, so that only how many show changes.
class ListSection : public QWidget
{
public:
    // The rows shown now, top to bottom.
    QList<QAbstractButton *> rows() const;

protected:
    ListSection(const QString &title, QWidget *parent);

    // Puts `control` at the right of the title.
    void addHeaderControl(QWidget *control);
    // The line for an empty list.
    DetailText *emptyLine() const { return m_empty; }
    // The block's column, for what comes below the rows.
    QVBoxLayout *columnLayout() const { return m_column; }

    // Shows the first `count` rows, each filled by `fill(row, index)`; rows
    // missing are made by `make(index)` and kept for later refreshes.
    template <typename Row, typename Make, typename Fill>
    void showRows(qsizetype count, Make make, Fill fill)
    {
        while (m_rows.size() < count)
            append(make(m_rows.size()));
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const bool shown = i < count;
            if (shown)
                fill(*static_cast<Row *>(m_rows.at(i)), i);
            m_rows.at(i)->setVisible(shown);
        }
    }

private:
    void append(QAbstractButton *row);

    QHBoxLayout *m_header;
    DetailText *m_empty;
    QVBoxLayout *m_rowLayout;
    QVBoxLayout *m_column;
    QList<QAbstractButton *> m_rows;
};

} // namespace Orlicat
