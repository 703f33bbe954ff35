#pragma once

#include "Shared/WidgetPresentation.h"
#include "Widget/Controls.h"
#include "Widget/SnapshotProvider.h"
#include "Widget/TimelinePlayer.h"
#include "Widget/WidgetFamily.h"

#include <QDBusConnection>
#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

namespace Orlicat {

class ColorDifferentiationSource;
class ControlCaller;
class IconButton;
class ReloadListener;
class RouteOpener;
class StatusWidgetView;

// The desktop widget: the status of one size family, refreshed on its
// timeline and when Orlicat asks, with the mute toggle and the latency button
// at the header's end. Frameless; on X11 it stays below other windows.
class WidgetWindow final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        std::optional<QDBusConnection> bus;
        SnapshotProvider::Reader read = &SnapshotProvider::read;
        TimelinePlayer::Now now = [] { return QDateTime::currentDateTimeUtc(); };
        // The `orlicat` program that a click starts when Orlicat is not running.
        QString program;
        // The widget's texts; loaded from the program's translations when empty.
        std::optional<WidgetTranslations> texts;
    };

    WidgetWindow(WidgetFamily family, Services services, QWidget *parent = nullptr);
    ~WidgetWindow() override;

    // Shows the window, on X11 below the others and outside the taskbar.
    void showOnDesktop();

    WidgetFamily family() const { return m_family; }
    StatusWidgetView &view() const { return *m_view; }
    IconButton &muteButton() const { return *m_mute; }
    IconButton &latencyButton() const { return *m_latency; }
    const MuteValue &muteValue() const { return m_muteValue; }
    TimelinePlayer &timeline() { return m_timeline; }
    RouteOpener &opener() const { return *m_opener; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void refresh();
    void readMuteValue();
    void toggleMute();
    void testLatency();
    void showNotice(const QString &text);
    void applyLanguage(const std::optional<WidgetSnapshot> &snapshot);

    WidgetFamily m_family;
    Services m_services;
    WidgetTranslations m_texts;
    TimelinePlayer m_timeline;
    StatusWidgetView *m_view;
    IconButton *m_mute;
    IconButton *m_latency;
    ControlCaller *m_caller;
    ReloadListener *m_reloads;
    RouteOpener *m_opener;
    std::unique_ptr<ColorDifferentiationSource> m_differentiation;
    MuteValue m_muteValue;
    QTimer m_muteEnds;
    std::optional<QString> m_notice;
    QTimer m_noticeEnds;
    QString m_language;
    QLocale m_previousLocale;
};

} // namespace Orlicat
