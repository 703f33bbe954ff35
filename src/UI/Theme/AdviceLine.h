#pragma once

#include <QWidget>

class QLabel;

namespace Orlicat {

class SymbolView;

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
    QLabel *m_text;
};

} // namespace Orlicat
