#pragma once

#include "Readings/ProcessRecords.h"

#include <QWidget>

#include <optional>

class QLabel;

namespace Orlicat {

class FitLabel;
class SymbolView;

// The top of the process page: the application's icon (a gear until the
// monitor names one), the process's name and its subtitle.
class ProcessHero final : public QWidget
{
    Q_OBJECT

public:
    explicit ProcessHero(const QString &name, QWidget *parent = nullptr);

    // The icon once the live row names one the theme has.
    void showIcon(const std::optional<ProcessUsage> &live);
    void setSubtitle(const QString &text, const QColor &color);

    FitLabel *subtitleLabel() const { return m_subtitle; }

private:
    void applyPalette();

    QLabel *m_icon;
    SymbolView *m_gear;
    FitLabel *m_name;
    FitLabel *m_subtitle;
    QString m_iconName;
};

} // namespace Orlicat
