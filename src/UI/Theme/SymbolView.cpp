/*
 * Shows a named symbol at a fixed height, filled with a single colour. The symbol is looked up by
 * name for each size hint and each paint; one that is not found or is empty gives an invalid size
 * and paints nothing. Its own colours are lost, as only its coverage is kept.
 */
#include "UI/Theme/SymbolView.h"

#include "Kit/Symbols.h"

#include <QPainter>

#include <cmath>

namespace Orlicat {

SymbolView::SymbolView(const QString &name, qreal height, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_height(height)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize SymbolView::sizeHint() const
{
    const std::optional<Symbol> symbol = Symbols::find(m_name);
    if (!symbol || symbol->size.isEmpty())
        return {};
    // The width follows from the height: a 20 × 10 symbol at height 15 is scaled by 1.5 to 30 ×
    // 15. Fractions round up so that no edge is cut off.
    const qreal scale = m_height / symbol->size.height();
    return {int(std::ceil(symbol->size.width() * scale)), int(std::ceil(m_height))};
}

void SymbolView::paintEvent(QPaintEvent *)
{
    const std::optional<Symbol> symbol = Symbols::find(m_name);
    if (!symbol || symbol->size.isEmpty())
        return;
    // Drawn on a layer of its own, then tinted through its coverage.
    const qreal ratio = devicePixelRatioF();
    QImage layer(sizeHint() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        QPainter painter(&layer);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal scale = m_height / symbol->size.height();
        painter.scale(scale, scale);
        symbol->draw(painter);
        // The fill below is measured in the widget's units, so the symbol's scale has to go first.
        painter.resetTransform();
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(sizeHint())), m_color.isValid() ? m_color : palette().color(QPalette::WindowText));
    }
    QPainter(this).drawImage(QPointF(0, 0), layer);
}

} // namespace Orlicat
