#pragma once

#include <QWidget>

class QVBoxLayout;

namespace Orlicat {

class Divider;

// A band across the top of a view, edge to edge: rows of content over a
// hairline that parts it from what follows.
class BannerBand : public QWidget
{
    Q_OBJECT

public:
    explicit BannerBand(QWidget *parent = nullptr);

    // Adds `row` under the rows before it, above the hairline.
    void addRow(QWidget *row);
    Divider *divider() const { return m_divider; }

private:
    QVBoxLayout *m_column;
    Divider *m_divider;
};

} // namespace Orlicat
