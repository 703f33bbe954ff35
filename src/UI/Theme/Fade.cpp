/*
 * Shows and hides widgets by animating the opacity of a graphics effect. Both directions run
 * through one helper that reuses the widget's effect, so a reversed fade goes on from the opacity
 * it had reached. A dynamic property on the widget marks a fade out under way; fading in clears
 * it.
 */
#include "UI/Theme/Fade.h"

#include "Kit/Theme.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

#include <functional>

namespace Orlicat::Fade {

namespace {

constexpr char fadingOut[] = "orlicatFadingOut";

// Runs one opacity animation on `widget`, replacing any running one; `done`
// runs at its end unless another fade replaced it.
void animate(QWidget *widget, qreal from, qreal to, std::function<void(QWidget *)> done)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(widget->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(from);
        widget->setGraphicsEffect(effect);
    }
    for (QPropertyAnimation *running : effect->findChildren<QPropertyAnimation *>()) {
        // stop() does not emit finished, so the `done` of the fade being replaced does not run.
        running->stop();
        running->deleteLater();
    }
    auto *animation = new QPropertyAnimation(effect, "opacity", effect);
    Theme::configure(*animation, Theme::smooth());
    // `from` counts only for a new effect: a fade out reversed at 0.4 climbs from 0.4 to 1,
    // without a jump.
    animation->setStartValue(effect->opacity());
    animation->setEndValue(to);
    QObject::connect(animation, &QPropertyAnimation::finished, widget,
                     [target = QPointer<QWidget>(widget), animation, done = std::move(done)] {
                         animation->deleteLater();
                         if (target)
                             done(target);
                     });
    animation->start();
}

} // namespace

void in(QWidget *widget)
{
    if (!widget)
        return;
    if (!widget->window()->isVisible()) {
        widget->setProperty(fadingOut, false);
        widget->show();
        return;
    }
    widget->setProperty(fadingOut, false);
    // Read before show(), after which it would be false. A widget already shown may still carry a
    // half-faded effect and then needs the animation.
    const bool wasHidden = widget->isHidden();
    widget->show();
    if (!wasHidden && !widget->graphicsEffect())
        return; // already shown and opaque
    animate(widget, 0.0, 1.0, [](QWidget *shown) {
        // Opaque again: painting through an effect costs an offscreen pass.
        shown->setGraphicsEffect(nullptr);
    });
}

void out(QWidget *widget)
{
    // A second call during a fade out is ignored, so it does not restart the animation.
    if (!widget || widget->isHidden() || widget->property(fadingOut).toBool())
        return;
    widget->setProperty(fadingOut, true);
    animate(widget, 1.0, 0.0, [](QWidget *faded) {
        if (!faded->property(fadingOut).toBool())
            return;
        faded->setProperty(fadingOut, false);
        faded->hide();
        faded->setGraphicsEffect(nullptr);
    });
}

void setShown(QWidget *widget, bool shown)
{
    // Off screen there is nothing to watch fade.
    if (widget && !widget->window()->isVisible()) {
        widget->setVisible(shown);
        return;
    }
    if (shown)
        in(widget);
    else
        out(widget);
}

} // namespace Orlicat::Fade
