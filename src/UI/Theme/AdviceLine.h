#pragma once

#include <QWidget>

namespace Orlicat {

class SymbolView;
class WrappingLabel;

// A piece of advice: a small light bulb and the text, wrapped, in the
// secondary colour.
class AdviceLine final : public QWidget
{
    Q_OBJECT

public:
    explicit AdviceLine(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

private:
    void applyPalette();

    SymbolView *m_bulb;
    WrappingLabel *m_text;
};

} // namespace Orlicat
