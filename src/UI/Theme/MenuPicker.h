#pragma once

#include <QStringList>
#include <QToolButton>

class QActionGroup;
class QMenu;

namespace Orlicat {

// A small pop-up picker: the chosen option's text and a down chevron; a click
// opens a menu of the options with a check on the chosen one. Its label for
// screen readers is set apart from what it shows.
class MenuPicker final : public QToolButton
{
    Q_OBJECT

public:
    explicit MenuPicker(const QString &accessibleLabel, QWidget *parent = nullptr);

    // Replaces the options; the choice goes to the first (or none when empty).
    void setOptions(const QStringList &labels);
    QStringList options() const { return m_labels; }
    int currentIndex() const { return m_current; }
    // Chooses without `activated`; an index out of range does nothing.
    void setCurrentIndex(int index);
    QMenu *popupMenu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The person chose option `index` from the menu.
    void activated(int index);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QStringList m_labels;
    int m_current = -1;
    QMenu *m_menu;
    bool m_hovering = false;
};

} // namespace Orlicat
