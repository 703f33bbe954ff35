#include "UI/Theme/AppIcons.h"

#include "Core/LeftWork.h"
#include "Core/SerialQueue.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStyle>
#include <QStyleOption>

namespace Orlicat {

namespace {

// Large enough for the largest place an application's icon is drawn at (a
// hero's 40 points at twice the pixels), so that a vector file stays sharp.
constexpr int readSize = 128;

// An icon drawn from an image already read: drawing reads no file.
class ImageIconEngine final : public QIconEngine
{
public:
    explicit ImageIconEngine(QImage image)
        : m_image(std::move(image))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        if (m_image.isNull() || size.isEmpty())
            return {};
        const QSize pixels = (QSizeF(size) * scale).toSize();
        QPixmap pixmap = QPixmap::fromImage(m_image.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // Greyed when disabled, as the style does for an icon Qt reads itself.
        if (mode == QIcon::Disabled) {
            if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
                const QStyle *style = QApplication::style();
                QStyleOption option;
                option.palette = QGuiApplication::palette();
                pixmap = style->generatedIconPixmap(mode, pixmap, &option);
            }
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        return m_image.size().scaled(size, Qt::KeepAspectRatio).boundedTo(size);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {m_image.size()}; }
    bool isNull() override { return m_image.isNull(); }
    QString key() const override { return QStringLiteral("orlicat-image"); }
    QIconEngine *clone() const override { return new ImageIconEngine(m_image); }

private:
    QImage m_image;
};

QImage readImage(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // A vector file (no size of its own, or a small one) is drawn at the size it is read at.
    if (!size.isValid() || reader.format() == "svg" || reader.format() == "svgz")
        reader.setScaledSize(QSize(readSize, readSize));
    else if (size.width() > readSize || size.height() > readSize)
        reader.setScaledSize(size.scaled(readSize, readSize, Qt::KeepAspectRatio));
    return reader.read();
}

struct Cache
{
    QHash<QString, QIcon> read;
    QSet<QString> reading;
};

Cache &cache()
{
    static Cache icons;
    return icons;
}

} // namespace

AppIcons &AppIcons::shared()
{
    // Never destroyed: a read a home never answers may come back at any time.
    static AppIcons *const instance = new AppIcons(QCoreApplication::instance());
    return *instance;
}

QIcon AppIcons::icon(const QString &nameOrPath)
{
    if (nameOrPath.isEmpty())
        return {};
    if (!QDir::isAbsolutePath(nameOrPath))
        return QIcon::fromTheme(nameOrPath);
    Cache &icons = cache();
    if (const auto found = icons.read.constFind(nameOrPath); found != icons.read.cend())
        return *found;
    if (!icons.reading.contains(nameOrPath)) {
        icons.reading.insert(nameOrPath);
        // Never destroyed: a read that never returns must not hold the program's end.
        static SerialQueue *const queue = new SerialQueue(QStringLiteral("me.orlicat.appicons"));
        LeftWork::runOn(*queue, &shared(), [path = nameOrPath] { return readImage(path); },
                        [path = nameOrPath](QImage image) {
                            Cache &icons = cache();
                            icons.reading.remove(path);
                            icons.read.insert(path, image.isNull() ? QIcon() : QIcon(new ImageIconEngine(std::move(image))));
                            Q_EMIT shared().loaded(path);
                        });
    }
    return {};
}

} // namespace Orlicat
