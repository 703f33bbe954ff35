#pragma once

#include "Settings/SettingsEnums.h"
#include "Kit/Palette.h"

#include <QFont>
#include <QMargins>
#include <QWidget>

namespace Orlicat {

class ClampedText;
class StatusDot;

// The overview line: a dot in the worst level's colour and the overview
// sentence over at most two lines. The owner passes the alert engine's worst
// level and sentence whenever either changes.
class StatusHeadline final : public QWidget
{
    Q_OBJECT

public:
    // What the headline shows for a level and sentence.
    struct Model
    {
        QColor dotColor;
        int dotDiameter;
        QFont font;
        QColor textColor;
        QMargins margins;
        QString sentence;

        bool operator==(const Model &) const = default;
    };
    static Model model(AlertLevel worstLevel, const QString &sentence, bool compact, const Palette &palette);

    explicit StatusHeadline(bool compact, QWidget *parent = nullptr);

    void setStatus(AlertLevel worstLevel, const QString &sentence);
    const Model &shown() const { return m_model; }

private:
    void apply();

    StatusDot *m_dot;
    ClampedText *m_text;
    AlertLevel m_level = AlertLevel::normal;
    QString m_sentence;
    bool m_compact;
    Model m_model;
};

} // namespace Orlicat
