/*
 * Lays out the icon, name and subtitle at the top of the process page and swaps a placeholder gear
 * for the application's icon. The gear shows from construction on; showIcon() can be called with
 * every reading and replaces it once an image can be drawn. After that the gear does not come
 * back, and a later reading can only put another icon in its place.
 */
#include "UI/Window/Pillars/ProcessHero.h"

#include "UI/Theme/AppIcons.h"
#include "UI/Theme/FitLabel.h"
#include "Kit/Fonts.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/ThemeState.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace Orlicat {

namespace {

QPixmap iconPixmap(const QString &icon, int size, qreal ratio)
{
    if (icon.isEmpty())
        return {};
    // A file's image comes off the event loop: null until then, and the next reading shows it.
    const QIcon image = AppIcons::icon(icon);
    // The size is in logical pixels: 40 at a ratio of 2 asks for 80 device pixels, which keeps the
    // icon sharp on a scaled display.
    return image.isNull() ? QPixmap() : image.pixmap(QSize(size, size), ratio);
}

} // namespace

ProcessHero::ProcessHero(const QString &name, QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel)
    , m_gear(new SymbolView(QStringLiteral("gearshape"), 28))
    , m_name(new FitLabel(name))
    , m_subtitle(new FitLabel)
{
    auto *heroRow = new QHBoxLayout(this);
    heroRow->setContentsMargins(20, 16, 20, 16);
    heroRow->setSpacing(14);
    auto *iconBox = new QWidget;
    iconBox->setFixedSize(40, 40);
    auto *iconStack = new QHBoxLayout(iconBox);
    iconStack->setContentsMargins(0, 0, 0, 0);
    iconStack->addWidget(m_icon, 0, Qt::AlignCenter);
    iconStack->addWidget(m_gear, 0, Qt::AlignCenter);
    // Icon and gear share one fixed 40 by 40 box, and one of them is hidden at a time, so the swap
    // does not shift the texts.
    m_icon->setVisible(false);
    heroRow->addWidget(iconBox);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(3);
    m_name->setFont(pixelFont(20, QFont::DemiBold));
    m_subtitle->setFont(styledFont(TextStyle::callout));
    texts->addWidget(m_name);
    texts->addWidget(m_subtitle);
    heroRow->addLayout(texts, 1);
    heroRow->addSpacing(16);

    applyPalette();
    connect(&ThemeState::shared(), &ThemeState::paletteChanged, this, &ProcessHero::applyPalette);
}

void ProcessHero::applyPalette()
{
    m_gear->setColor(ThemeState::shared().palette().secondary);
}

void ProcessHero::showIcon(const std::optional<ProcessUsage> &live)
{
    if (!live || live->icon.isEmpty() || live->icon == m_iconName)
        return;
    const QPixmap pixmap = iconPixmap(live->icon, 40, devicePixelRatioF());
    // Returning before m_iconName is set lets the next call try the same name again; a name
    // recorded too early would be skipped above.
    if (pixmap.isNull())
        return;
    m_iconName = live->icon;
    m_icon->setPixmap(pixmap);
    m_icon->setVisible(true);
    m_gear->setVisible(false);
}

void ProcessHero::setSubtitle(const QString &text, const QColor &color)
{
    m_subtitle->setText(text);
    m_subtitle->setColor(color);
}

} // namespace Orlicat
