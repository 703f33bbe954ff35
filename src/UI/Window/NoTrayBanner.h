#pragma once

#include <unistd.h>

#include "UI/Popover/BannerBand.h"

#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace Orlicat {

class WrappingLabel;

// What to tell a user whose desktop shows no tray, by the desktop found.
namespace NoTrayAdvice {

enum class Desktop { gnome, kde, xfce, sway, other };

// The session the advice is for: its desktop, whether it is a Wayland one
// (which runs no X11 tray program), and the bars found running.
struct Session
{
    Desktop desktop = Desktop::other;
    bool wayland = false;
    QStringList bars; // of "waybar" and "swaybar"

    bool operator==(const Session &) const = default;
};

// The desktop of the session, from XDG_CURRENT_DESKTOP (sway also from SWAYSOCK).
Desktop desktop(const QProcessEnvironment &environment);
// Whether the session is Wayland: XDG_SESSION_TYPE, else WAYLAND_DISPLAY.
bool isWayland(const QProcessEnvironment &environment);
// The bars the advice knows that run now as `user`, by their processes'
// names under `procRoot`. Reads the file system: never on the GUI thread.
QStringList runningBars(const QString &procRoot = QStringLiteral("/proc"), uid_t user = ::getuid());
// How to get a tray that shows Orlicat's icon in `session`.
QString text(const Session &session);
// The machine state the advice was given for: the desktop and the session
// type. The advice is given once per state.
QString machineState(const QProcessEnvironment &environment);

} // namespace NoTrayAdvice

// What the main window shows at its top while no tray shows Orlicat's icon:
// the advice for this desktop and, on a first run, the first-run guide. One
// for the program: the window comes and goes, the notice stays.
class NoTrayNotice final : public QObject
{
    Q_OBJECT

public:
    // Makes the guide; `finished` is called by every way out of it.
    using MakeGuide = std::function<QWidget *(std::function<void()> finished)>;

    static NoTrayNotice &shared();

    QString advice() const { return m_advice; }
    // Empty: no advice. `whenSeen` is called once a window shows the advice.
    void setAdvice(const QString &advice, std::function<void()> whenSeen = {});
    // A window shows the advice now.
    void adviceSeen();

    bool runsGuide() const { return bool(m_makeGuide); }
    void runGuide(MakeGuide make);
    // The guide, made for the window; the run ends when it is finished.
    QWidget *makeGuide();
    void endGuide();

Q_SIGNALS:
    void changed();

private:
    QString m_advice;
    std::function<void()> m_whenSeen;
    MakeGuide m_makeGuide;
};

// The band at the top of the main window that shows the notice: the advice
// with a button to dismiss it, and the guide centred below it while it runs.
class NoTrayBanner final : public BannerBand
{
    Q_OBJECT

public:
    explicit NoTrayBanner(NoTrayNotice &notice, QWidget *parent = nullptr);

    WrappingLabel *adviceText() const { return m_text; }
    QAbstractButton *dismissButton() const;
    QWidget *guide() const { return m_guide; }

    // Its height is the one its texts take at its width, not at the
    // popover's text column their own hints speak of.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void applyPalette();

    NoTrayNotice &m_notice;
    QWidget *m_adviceRow;
    WrappingLabel *m_title;
    WrappingLabel *m_text;
    QWidget *m_guideRow;
    QPointer<QWidget> m_guide;
    bool m_showsAdvice = false;
};

} // namespace Orlicat
