// The main window at each of its sections, with the pages it has so far
// (placeholders for the rest), under its menu bar.

#include "Gallery.h"

#include "Alerts/AlertEngine.h"
#include "Alerts/PillarSlot.h"
#include "Core/Translations.h"

#include "Program/ViewWiring.h"
#include "UI/Preferences/PreferencesForm.h"
#include "UI/Window/MainWindowController.h"
#include "UI/Window/NoTrayBanner.h"
#include "UI/Window/WindowGeometry.h"
#include "UI/Window/WindowSections.h"
#include "UI/Window/WindowTestFixture.h"

#include <QVBoxLayout>

using namespace Orlicat;

namespace {

// A window on a launched delegate of fakes, drawn at a fixed size. It owns
// the delegate, which must outlive the window.
class WindowStage final : public QWidget
{
public:
    explicit WindowStage(const WindowSection &section, QSize size = QSize(1000, 660))
        : m_language(QLocale())
        , m_stage(std::make_unique<WindowTest::Stage>())
    {
        // The delegate took the system's language at launch; draw in the one asked for.
        installTranslations(m_language);
        Application &delegate = *m_stage->delegate;
        delegate.heartbeat().tick();
        // No heartbeat after this one: two pillars stay in trouble, for their dots.
        delegate.applicationWillTerminate();
        delegate.monitors().alerts->slot(Pillar::memory)->setLevel(AlertLevel::warning);
        delegate.monitors().alerts->slot(Pillar::disk)->setLevel(AlertLevel::critical);
        PreferencesContext preferences;
        preferences.defaults = &delegate.defaults();
        preferences.clock = &delegate.clock();
        preferences.historyStore = &delegate.historyStore();
        preferences.thermal = delegate.monitors().thermal.get();
        preferences.silenceCenter = delegate.monitors().silence.get();
        m_pages = standardWindowPages(delegate, preferences);
        m_model = std::make_unique<MainWindowModel>(std::make_unique<DeviceMonitor>(m_stage->devices));
        m_model->setSection(section);
        MainMenu::Actions menu;
        menu.showSection = [](const WindowSection &) {};
        m_window = new MainWindow(windowSources(delegate).window, *m_model, m_pages, m_stage->machine, menu, this);
        m_window->setWindowFlags(Qt::Widget); // drawn inside the stage, not as a window of its own
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_window);
        setFixedSize(size);
    }

    ~WindowStage() override { delete m_window; }

private:
    const QLocale m_language;
    std::unique_ptr<WindowTest::Stage> m_stage;
    WindowPages m_pages;
    std::unique_ptr<MainWindowModel> m_model;
    MainWindow *m_window;
};

// The window while no tray shows the icon: the advice at its top.
class NoTrayStage final : public QWidget
{
public:
    NoTrayStage(const WindowSection &section, QSize size)
    {
        NoTrayNotice::shared().setAdvice(NoTrayAdvice::text({NoTrayAdvice::Desktop::other, false, {}}));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new WindowStage(section, size));
        setFixedSize(size);
    }
    ~NoTrayStage() override { NoTrayNotice::shared().setAdvice(QString()); }
};

QString stem(const WindowSection &section)
{
    switch (section.kind) {
    case WindowSection::Kind::overview: return QStringLiteral("overview");
    case WindowSection::Kind::pillar: return QStringLiteral("pillar-") + rawValue(*section.pillar);
    case WindowSection::Kind::processes: return QStringLiteral("processes");
    case WindowSection::Kind::process: return QStringLiteral("process");
    case WindowSection::Kind::machine: return QStringLiteral("machine");
    case WindowSection::Kind::devices: return QStringLiteral("devices");
    case WindowSection::Kind::events: return QStringLiteral("events");
    case WindowSection::Kind::summary: return QStringLiteral("summary");
    case WindowSection::Kind::preferences: return QStringLiteral("preferences");
    }
    return {};
}

QList<Gallery::View> views()
{
    QList<WindowSection> sections = WindowSections::pageSections();
    sections.insert(sections.indexOf(WindowSection::of(WindowSection::Kind::processes)) + 1,
                    WindowSection::ofProcess(ProcessRef{4242, 77, QStringLiteral("Firefox"), QStringLiteral("firefox")}));
    QList<Gallery::View> all;
    for (const WindowSection &section : sections)
        all.append({stem(section), QStringLiteral("The window at ") + WindowSections::title(section),
                    [section] { return new WindowStage(section); }, 0, Gallery::Surface::own});
    // Every page in the smallest window (a tiled half of a small screen), where
    // the sidebar folds, the toolbar wraps and clipped texts show first.
    for (const WindowSection &section : std::as_const(sections))
        all.append({stem(section) + QStringLiteral("-smallest"),
                    QStringLiteral("The smallest window at ") + WindowSections::title(section),
                    [section] { return new WindowStage(section, WindowGeometry::smallestSize); }, 0,
                    Gallery::Surface::own});
    // A third of a 1920-pixel screen, as a tiling desktop gives it.
    const QSize third(640, 1000);
    for (const WindowSection &section : {WindowSection::of(WindowSection::Kind::overview),
                                         WindowSection::of(WindowSection::Kind::processes),
                                         WindowSection::of(WindowSection::Kind::machine)})
        all.append({stem(section) + QStringLiteral("-640"), QStringLiteral("A third of a wide screen at ") + WindowSections::title(section),
                    [section, third] { return new WindowStage(section, third); }, 0, Gallery::Surface::own});
    for (const WindowSection &section : {WindowSection::of(WindowSection::Kind::preferences),
                                         WindowSection::of(WindowSection::Kind::machine)})
        all.append({stem(section) + QStringLiteral("-no-tray"),
                    QStringLiteral("Without a tray, the advice above ") + WindowSections::title(section),
                    [section] { return new NoTrayStage(section, QSize(1112, 680)); }, 0, Gallery::Surface::own});
    return all;
}

const Gallery::Area window{QStringLiteral("window"), QStringLiteral("Main window"), views()};

} // namespace
