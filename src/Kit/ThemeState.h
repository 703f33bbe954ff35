#pragma once

#include "Kit/Palette.h"

#include <QObject>

#include <memory>

namespace Orlicat {

// The palette in force now: the desktop's colour-scheme preference, else the
// lightness of the application's palette. Tells of a change only when the
// palette really changed.
class ThemeState final : public QObject
{
    Q_OBJECT

public:
    // `source` may be null: then only the application palette decides.
    explicit ThemeState(std::unique_ptr<ColorSchemeSource> source, QObject *parent = nullptr);
    ~ThemeState() override;

    const Palette &palette() const { return m_palette; }

    // The one the views draw with: the portal on the session bus, made on first use.
    static ThemeState &shared();

Q_SIGNALS:
    void paletteChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    std::unique_ptr<ColorSchemeSource> m_source;
    Palette m_palette;
};

} // namespace Orlicat
