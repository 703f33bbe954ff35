#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace Orlicat {

// One of our symbols (Symbols), drawn in a colour at a given height.
class SymbolView final : public QWidget
{
    Q_OBJECT

public:
    SymbolView(const QString &name, qreal height, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    qreal m_height;
    QColor m_color;
};

} // namespace Orlicat
