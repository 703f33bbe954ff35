/*
 * Turns Qt's screen list into plain descriptions and Qt's various screen signals into the single
 * `screensChanged`. The signal carries no details: a listener calls `screens` again, which reads
 * the current state from Qt and keeps no copy.
 */
#include "UI/Platform/QtScreenSource.h"

#include <QGuiApplication>
#include <QScreen>

namespace Orlicat {

QtScreenSource::QtScreenSource(QObject *parent)
    : ScreenSource(parent)
{
    // Without a GUI application the cast gives null, nothing is connected, and `screens` returns
    // an empty list.
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        // Followed before the word goes out, so later changes of the new screen are reported too.
        follow(screen);
        Q_EMIT screensChanged();
    });
    connect(app, &QGuiApplication::screenRemoved, this, &ScreenSource::screensChanged);
    connect(app, &QGuiApplication::primaryScreenChanged, this, &ScreenSource::screensChanged);
    for (QScreen *screen : QGuiApplication::screens())
        follow(screen);
}

// There is no counterpart to undo this: Qt drops the connections when the screen object is
// destroyed.
void QtScreenSource::follow(QScreen *screen)
{
    // Mode, arrangement and scale changes all end in one of these.
    connect(screen, &QScreen::geometryChanged, this, &ScreenSource::screensChanged);
    connect(screen, &QScreen::refreshRateChanged, this, &ScreenSource::screensChanged);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, &ScreenSource::screensChanged);
    connect(screen, &QScreen::physicalSizeChanged, this, &ScreenSource::screensChanged);
}

ScreenDescription QtScreenSource::describe(const QScreen &screen)
{
    return {screen.name(), screen.model().trimmed(), screen.geometry(), screen.devicePixelRatio(), screen.refreshRate()};
}

QList<ScreenDescription> QtScreenSource::screens() const
{
    QList<ScreenDescription> screens;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(describe(*screen));
    return screens;
}

} // namespace Orlicat
