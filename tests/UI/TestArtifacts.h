#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>

namespace Orlicat::TestArtifacts {

// Where rendered images are kept for a person to look at: $ORLICAT_TEST_ARTIFACTS,
// else build/test-artifacts beside the test programs' folder.
inline QString folder()
{
    const QString chosen = qEnvironmentVariable("ORLICAT_TEST_ARTIFACTS");
    return chosen.isEmpty() ? QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../test-artifacts"))
                            : chosen;
}

// Saves `image` as <folder>/<name>.png; returns whether it was written.
// Saving is a convenience: a failure never fails a test.
inline bool save(const QImage &image, const QString &name)
{
    const QDir dir(folder());
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    return image.save(dir.absoluteFilePath(name + QStringLiteral(".png")), "PNG");
}

// `image` enlarged `factor` times without smoothing, so small tray images can be looked at.
inline QImage enlarged(const QImage &image, int factor)
{
    QImage copy = image;
    copy.setDevicePixelRatio(1);
    return copy.scaled(copy.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// A tray image shown on a dark panel above and a light panel below, as a
// person would see it in either tray.
inline QImage onPanels(const QImage &image)
{
    QImage copy = image;
    copy.setDevicePixelRatio(1);
    const int margin = 4;
    QImage sheet(copy.width() + 2 * margin, 2 * (copy.height() + 2 * margin), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(232, 232, 232));
    QPainter painter(&sheet);
    painter.fillRect(QRect(0, 0, sheet.width(), sheet.height() / 2), QColor(40, 40, 40));
    painter.drawImage(QPoint(margin, margin), copy);
    painter.drawImage(QPoint(margin, sheet.height() / 2 + margin), copy);
    return sheet;
}

} // namespace Orlicat::TestArtifacts
