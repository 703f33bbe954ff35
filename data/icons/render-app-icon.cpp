// Writes the application icon's theme files, drawn from the tray glyph:
// <folder>/<n>x<n>/apps/orlicat.png for the usual sizes and
// <folder>/scalable/apps/orlicat.svg. Run by the build.

#include "UI/Theme/AppBrand.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <hicolor folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString relative = QStringLiteral("%1x%1/apps").arg(size);
        if (!folder.mkpath(relative))
            return 1;
        if (!Orlicat::AppIconArt::image(size).save(folder.filePath(relative + QStringLiteral("/orlicat.png")), "PNG"))
            return 1;
    }

    if (!folder.mkpath(QStringLiteral("scalable/apps")))
        return 1;
    QSvgGenerator svg;
    svg.setFileName(folder.filePath(QStringLiteral("scalable/apps/orlicat.svg")));
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle(QStringLiteral("Orlicat"));
    QPainter painter;
    if (!painter.begin(&svg))
        return 1;
    Orlicat::AppIconArt::draw(painter, QRectF(0, 0, 256, 256));
    painter.end();
    return 0;
}
