/*
 * Works out what to tell a user whose desktop shows no tray icon, and shows it as a band in the
 * main window. The free functions turn environment variables and the process list into a session,
 * an advice text and a key for the machine's state. The notice holds the advice and the maker of
 * the guide, and emits a signal when either changes. The banner answers that signal by reading
 * both again, so it needs no messages about what changed. Word that the advice was seen goes back
 * through the notice to whoever set it.
 */
#include "UI/Window/NoTrayBanner.h"

#include "Core/Logging.h"
#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <utility>

#include <sys/stat.h>

namespace Orlicat {

namespace NoTrayAdvice {

// Whole list entries are compared, in lower case and in the order of the tests below:
// "ubuntu:GNOME" becomes "ubuntu" and "gnome", and gives gnome. SWAYSOCK counts only once the
// three desktops before it are ruled out.
Desktop desktop(const QProcessEnvironment &environment)
{
    // A list such as "ubuntu:GNOME" or "KDE".
    const QStringList names =
        environment.value(QStringLiteral("XDG_CURRENT_DESKTOP")).toLower().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const auto named = [&names](const char *name) { return names.contains(QLatin1String(name)); };
    if (named("gnome"))
        return Desktop::gnome;
    if (named("kde"))
        return Desktop::kde;
    if (named("xfce"))
        return Desktop::xfce;
    if (named("sway") || environment.contains(QStringLiteral("SWAYSOCK")))
        return Desktop::sway;
    return Desktop::other;
}

bool isWayland(const QProcessEnvironment &environment)
{
    const QString session = environment.value(QStringLiteral("XDG_SESSION_TYPE")).toLower();
    // A session type that is set decides alone: with "x11" the answer is false even if
    // WAYLAND_DISPLAY exists.
    if (!session.isEmpty())
        return session == QLatin1String("wayland");
    return environment.contains(QStringLiteral("WAYLAND_DISPLAY"));
}

// Walks the process directories under `procRoot` and returns each known bar once, however many
// instances run. A directory that can't be listed gives an empty result, the same as no bar.
QStringList runningBars(const QString &procRoot, uid_t user)
{
    static const QStringList known{QStringLiteral("waybar"), QStringLiteral("swaybar")};
    QStringList found;
    const QDir proc(procRoot);
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Process directories are named by their number; the other entries of /proc, such as
        // "sys", are passed over.
        if (entry.isEmpty() || !entry.front().isDigit())
            continue;
        // Another user's bar (another session on this machine) shows no icon of ours.
        struct stat process {};
        // A process can end between the listing and this call, so a failure here or at the open
        // below just skips the entry.
        if (::stat(QFile::encodeName(proc.filePath(entry)).constData(), &process) != 0 || process.st_uid != user)
            continue;
        QFile comm(proc.filePath(entry + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        // The kernel ends the name with a newline, which would make the comparison fail if it were
        // not trimmed.
        const QString name = QString::fromUtf8(comm.read(64)).trimmed();
        if (known.contains(name) && !found.contains(name))
            found.append(name);
    }
    // Sorted because sessions are compared with their bar lists, where order counts; the order of
    // process numbers must not make two equal sessions differ.
    found.sort();
    return found;
}

// The first three desktops have one answer each, whatever bars run. For the rest the order of the
// tests matters: waybar comes before sway, so sway with both bars running gets the waybar text,
// and the general Wayland text is reached only when neither applies.
QString text(const Session &session)
{
    switch (session.desktop) {
    case Desktop::gnome:
        return QCoreApplication::translate("NoTrayAdvice",
            "GNOME shows tray icons only with an extension: turn on “AppIndicator and KStatusNotifierItem "
            "Support” in Extensions, and Orlicat's icon appears in the top bar.");
    case Desktop::kde:
        return QCoreApplication::translate("NoTrayAdvice",
            "Add the System Tray widget to a panel (right-click the panel, then Add Widgets); Orlicat's icon "
            "shows in it, or among its hidden icons.");
    case Desktop::xfce:
        return QCoreApplication::translate("NoTrayAdvice",
            "Add the Status Tray Plugin to a panel (right-click the panel, then Panel → Add New Items); "
            "Orlicat's icon shows in it.");
    case Desktop::sway:
    case Desktop::other:
        break;
    }
    // Waybar shows a tray only with its module, on sway as on other Wayland desktops.
    if (session.bars.contains(QLatin1String("waybar"))) {
        return QCoreApplication::translate("NoTrayAdvice",
            "Add \"tray\" to the modules of waybar's configuration and reload waybar; Orlicat's icon shows in "
            "the bar.");
    }
    if (session.desktop == Desktop::sway) {
        if (session.bars.contains(QLatin1String("swaybar"))) {
            return QCoreApplication::translate("NoTrayAdvice",
                "swaybar shows tray icons unless its bar block in sway's configuration says \"tray_output none\": "
                "remove that line and reload sway; Orlicat's icon shows in the bar.");
        }
        return QCoreApplication::translate("NoTrayAdvice",
            "sway shows no bar now: add a bar block to sway's configuration and reload sway; swaybar shows "
            "Orlicat's icon in its tray. Until then, open Orlicat from the applications menu.");
    }
    if (session.wayland) {
        return QCoreApplication::translate("NoTrayAdvice",
            "This Wayland desktop has no system tray, and tray programs made for X11 such as trayer cannot run in "
            "it. Open Orlicat from the applications menu; its window shows every alert.");
    }
    return QCoreApplication::translate("NoTrayAdvice",
        "Add a system tray to a panel of your desktop to reach Orlicat from its icon; a desktop without a panel can "
        "run a small tray such as trayer or stalonetray. Until then, open Orlicat from the applications menu.");
}

QString machineState(const QProcessEnvironment &environment)
{
    // The fallback to "sway" applies only when the variable is missing; one that is set but empty
    // stays empty.
    const QString desktop = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"),
                                              environment.contains(QStringLiteral("SWAYSOCK")) ? QStringLiteral("sway")
                                                                                             : QString());
    // Spelled as stored states are: another spelling would give the advice again.
    QString session = environment.value(QStringLiteral("XDG_SESSION_TYPE"));
    if (session.isEmpty())
        session = environment.contains(QStringLiteral("WAYLAND_DISPLAY")) ? QStringLiteral("wayland")
                                                                          : QStringLiteral("x11");
    // With "ubuntu:GNOME" and neither session variable set, this gives "ubuntu:gnome/x11".
    return desktop.toLower() + QLatin1Char('/') + session.toLower();
}

} // namespace NoTrayAdvice

NoTrayNotice &NoTrayNotice::shared()
{
    static NoTrayNotice notice;
    return notice;
}

void NoTrayNotice::setAdvice(const QString &advice, std::function<void()> whenSeen)
{
    // The callback is replaced even when the text is the same and no signal follows; clearing the
    // advice drops it, so it can't run for advice that is gone.
    m_whenSeen = advice.isEmpty() ? nullptr : std::move(whenSeen);
    if (advice == m_advice)
        return;
    m_advice = advice;
    Q_EMIT changed();
}

void NoTrayNotice::adviceSeen()
{
    if (m_advice.isEmpty())
        return;
    // Emptied before the call, so the callback runs at most once however often the banner is shown
    // or refreshed.
    if (auto seen = std::exchange(m_whenSeen, nullptr))
        seen();
}

void NoTrayNotice::runGuide(MakeGuide make)
{
    m_makeGuide = std::move(make);
    Q_EMIT changed();
}

QWidget *NoTrayNotice::makeGuide()
{
    if (!m_makeGuide)
        return nullptr;
    // The maker is kept after use, so a window opened later during the same run can build its own
    // guide.
    return m_makeGuide([this] { endGuide(); });
}

void NoTrayNotice::endGuide()
{
    // Ending twice is harmless: the second call finds no maker and emits nothing.
    if (!m_makeGuide)
        return;
    m_makeGuide = nullptr;
    Q_EMIT changed();
}

NoTrayBanner::NoTrayBanner(NoTrayNotice &notice, QWidget *parent)
    : BannerBand(parent)
    , m_notice(notice)
    , m_adviceRow(new QWidget(this))
    , m_title(new WrappingLabel(tr("No tray shows Orlicat's icon")))
    , m_text(new WrappingLabel)
    , m_guideRow(new QWidget(this))
{
    setObjectName(QStringLiteral("noTrayBanner"));
    setAutoFillBackground(true);
    m_title->setFont(styledFont(TextStyle::headline));
    m_text->setFont(styledFont(TextStyle::callout));
    auto *dismiss = new TextLinkButton(tr("Dismiss"), true);
    dismiss->setObjectName(QStringLiteral("dismiss"));
    auto *words = new QVBoxLayout;
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(2);
    words->addWidget(m_title);
    words->addWidget(m_text);
    auto *row = new QHBoxLayout(m_adviceRow);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(12);
    row->addLayout(words, 1);
    row->addWidget(dismiss, 0, Qt::AlignTop);

    auto *guideLayout = new QHBoxLayout(m_guideRow);
    guideLayout->setContentsMargins(0, 0, 0, 8);

    addRow(m_adviceRow);
    addRow(m_guideRow);

    // Dismissed for this window and the next: the advice was given.
    connect(dismiss, &QAbstractButton::clicked, this, [this] { m_notice.setAdvice(QString()); });
    // The notice outlives the banner; with the banner as receiver, Qt drops the connection when it
    // is destroyed.
    connect(&m_notice, &NoTrayNotice::changed, this, &NoTrayBanner::refresh);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &NoTrayBanner::applyPalette);
    applyPalette();
    // The notice may have been filled before this window existed, and no signal would come for
    // that.
    refresh();
}

QAbstractButton *NoTrayBanner::dismissButton() const
{
    return findChild<QAbstractButton *>(QStringLiteral("dismiss"));
}

// Brings the band in line with the notice, whatever changed, so it can be called at any time. The
// guide is built only when none is held, so a change of advice alone leaves a running guide and
// its progress untouched.
void NoTrayBanner::refresh()
{
    const QString advice = m_notice.advice();
    m_text->setText(advice);
    m_adviceRow->setVisible(!advice.isEmpty());
    // The exchange stores the new state and yields the old one, so the line is logged only on the
    // change from advice to none.
    if (std::exchange(m_showsAdvice, !advice.isEmpty()) && advice.isEmpty())
        qCInfo(lcApp) << "Orlicat: the window no longer shows the no-tray advice";
    if (m_notice.runsGuide() && !m_guide) {
        m_guide = m_notice.makeGuide();
        if (m_guide)
            static_cast<QHBoxLayout *>(m_guideRow->layout())->addWidget(m_guide, 0, Qt::AlignHCenter);
    } else if (!m_notice.runsGuide() && m_guide) {
        // Often ended from inside the guide's own button: deleted once that is over.
        m_guide->hide();
        m_guide->deleteLater();
        // Cleared now, since the deletion comes later and the row's visibility below depends on
        // it.
        m_guide = nullptr;
    }
    m_guideRow->setVisible(bool(m_guide));
    const bool shown = !advice.isEmpty() || m_guide;
    // Not yet in the window: shown now, it would open as a window of its own.
    if (!shown)
        hide();
    else if (!isWindow())
        show();
    // False while the window itself is still hidden; showEvent then reports the advice once it
    // appears.
    if (isVisible())
        m_notice.adviceSeen();
}

QSize NoTrayBanner::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    // The texts wrap, so the height depends on the width; before the first layout gives one, the
    // plain hint stands.
    if (width() > 0 && layout())
        hint.setHeight(layout()->totalHeightForWidth(width()));
    return hint;
}

QSize NoTrayBanner::minimumSizeHint() const
{
    QSize hint = QWidget::minimumSizeHint();
    if (width() > 0 && layout())
        hint.setHeight(layout()->totalHeightForWidth(width()));
    return hint;
}

void NoTrayBanner::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width asks for another height.
    if (event->size().width() != event->oldSize().width())
        updateGeometry();
}

// Covers a banner filled before its window opened, when refresh could not yet count the advice as
// seen.
void NoTrayBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_notice.adviceSeen();
}

void NoTrayBanner::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    // Starts from the widget's own palette so that only the background role changes; the fill
    // enabled in the constructor paints it.
    QPalette band = this->palette();
    band.setColor(QPalette::Window, Theme::selection(palette));
    setPalette(band);
    m_title->setColor(palette.primary);
    m_text->setColor(palette.secondary);
}

} // namespace Orlicat
