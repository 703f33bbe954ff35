/*
 * Turns a section into the widget shown for it. A factory is registered per kind with set();
 * make() runs the one for the context's section and falls back to a placeholder with the section's
 * symbol and title. Pages reach other sections through the context's navigate().
 */
#include "UI/Window/WindowPages.h"

#include "Readings/MachineInfo.h"
#include "Kit/Fonts.h"
#include "UI/Theme/SymbolView.h"
#include "Kit/ThemeState.h"
#include "UI/Window/MainWindowModel.h"
#include "UI/Window/WindowSections.h"
#include "UI/Window/WindowSymbols.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Orlicat {

void PageContext::navigate(const WindowSection &target) const
{
    if (model)
        model->setSection(target);
}

// Registering a kind again replaces its earlier factory.
void WindowPages::set(WindowSection::Kind kind, Factory make)
{
    m_factories[kind] = std::move(make);
}

QWidget *WindowPages::make(const PageContext &context) const
{
    const auto found = m_factories.find(context.section.kind);
    // The placeholder stands in for three cases: no factory, an empty one, or one that returned
    // null. The result is therefore never null.
    if (found != m_factories.end() && found->second)
        if (QWidget *page = found->second(context))
            return page;
    return placeholder(context);
}

QWidget *WindowPages::placeholder(const PageContext &context)
{
    WindowSymbols::ensure();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("placeholderPage"));
    auto *symbol = new SymbolView(WindowSections::symbol(context.section, MachineInfo::shared()), 40, page);
    auto *title = new QLabel(WindowSections::title(context.section), page);
    title->setTextFormat(Qt::PlainText);
    title->setFont(styledFont(TextStyle::title2, QFont::DemiBold));
    title->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    layout->addWidget(title);
    layout->addStretch(1);
    const auto applyPalette = [symbol, title] {
        const Palette &palette = ThemeState::shared().palette();
        symbol->setColor(palette.secondary);
        QPalette text = title->palette();
        text.setColor(QPalette::WindowText, palette.secondary);
        title->setPalette(text);
    };
    applyPalette();
    // With the page as context the connection ends with it, so the captured symbol and title are
    // not used after their deletion.
    QObject::connect(&ThemeState::shared(), &ThemeState::paletteChanged, page, applyPalette);
    return page;
}

} // namespace Orlicat
