#pragma once

#include "Platform/Display/ScreenSource.h"

class QScreen;

namespace Orlicat {

// The application's screens (QGuiApplication), with word of every change.
class QtScreenSource final : public ScreenSource
{
    Q_OBJECT
public:
    explicit QtScreenSource(QObject *parent = nullptr);

    QList<ScreenDescription> screens() const override;

    static ScreenDescription describe(const QScreen &screen);

private:
    void follow(QScreen *screen);
};

} // namespace Orlicat
