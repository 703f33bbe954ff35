#include "UI/Window/NoTrayBanner.h"

#include "Kit/ButtonStyles.h"
#include "Kit/ClampedText.h"
#include "Kit/Fonts.h"
#include "Kit/Theme.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace Orlicat {

namespace NoTrayAdvice {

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

QString text(Desktop desktop)
{
    switch (desktop) {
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
        return QCoreApplication::translate("NoTrayAdvice",
            "Add \"tray\" to the modules of waybar's configuration and reload waybar; Orlicat's icon shows in "
            "the bar.");
    case Desktop::other:
        break;
    }
    return QCoreApplication::translate("NoTrayAdvice",
        "Add a system tray to a panel of your desktop to reach Orlicat from its icon; a desktop without a panel can "
        "run a small tray such as trayer or stalonetray. Until then, open Orlicat from the applications menu.");
}

QString machineState(const QProcessEnvironment &environment)
{
    const QString desktop = environment.value(QStringLiteral("XDG_CURRENT_DESKTOP"),
                                              environment.contains(QStringLiteral("SWAYSOCK")) ? QStringLiteral("sway")
                                                                                             : QString());
    QString session = environment.value(QStringLiteral("XDG_SESSION_TYPE"));
    if (session.isEmpty())
        session = environment.contains(QStringLiteral("WAYLAND_DISPLAY")) ? QStringLiteral("wayland")
                                                                          : QStringLiteral("x11");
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
    return m_makeGuide([this] { endGuide(); });
}

void NoTrayNotice::endGuide()
{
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
    connect(&m_notice, &NoTrayNotice::changed, this, &NoTrayBanner::refresh);
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &NoTrayBanner::applyPalette);
    applyPalette();
    refresh();
}

QAbstractButton *NoTrayBanner::dismissButton() const
{
    return findChild<QAbstractButton *>(QStringLiteral("dismiss"));
}

void NoTrayBanner::refresh()
{
    const QString advice = m_notice.advice();
    m_text->setText(advice);
    m_adviceRow->setVisible(!advice.isEmpty());
    if (m_notice.runsGuide() && !m_guide) {
        m_guide = m_notice.makeGuide();
        if (m_guide)
            static_cast<QHBoxLayout *>(m_guideRow->layout())->addWidget(m_guide, 0, Qt::AlignHCenter);
    } else if (!m_notice.runsGuide() && m_guide) {
        // Often ended from inside the guide's own button: deleted once that is over.
        m_guide->hide();
        m_guide->deleteLater();
        m_guide = nullptr;
    }
    m_guideRow->setVisible(bool(m_guide));
    const bool shown = !advice.isEmpty() || m_guide;
    // Not yet in the window: shown now, it would open as a window of its own.
    if (!shown)
        hide();
    else if (!isWindow())
        show();
    if (isVisible())
        m_notice.adviceSeen();
}

QSize NoTrayBanner::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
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

void NoTrayBanner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_notice.adviceSeen();
}

void NoTrayBanner::applyPalette()
{
    const Palette &palette = ThemeState::shared().palette();
    QPalette band = this->palette();
    band.setColor(QPalette::Window, Theme::selection(palette));
    setPalette(band);
    m_title->setColor(palette.primary);
    m_text->setColor(palette.secondary);
}

} // namespace Orlicat
