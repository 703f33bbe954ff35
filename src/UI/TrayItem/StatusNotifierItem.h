#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>

#include <optional>

class QDBusServiceWatcher;
class QMenu;

namespace Orlicat {

class DBusMenuExporter;
class SameUserBusObject;
struct BusInterface;

// One image of an icon as StatusNotifierItem hosts read it: ARGB32 pixels in
// network byte order.
struct SniImage
{
    int width = 0;
    int height = 0;
    QByteArray pixels;

    bool operator==(const SniImage &) const = default;
    static SniImage from(const QImage &image);
    QImage toImage() const;
};
using SniImages = QList<SniImage>;

// The tooltip as hosts read it: an icon, a title and a description.
struct SniToolTip
{
    QString iconName;
    SniImages images;
    QString title;
    QString description;
};

QDBusArgument &operator<<(QDBusArgument &argument, const SniImage &image);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniImage &image);
QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &tip);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &tip);

// Our tray item on hosts of StatusNotifierItems (KDE Plasma, GNOME's
// AppIndicator extension, Xfce, waybar): the org.kde.StatusNotifierItem object
// on the session bus, with its menu over DBusMenu. Registers with the
// watcher, and again whenever a watcher comes (a panel restarting). Unlike
// Qt's own item it gives the host square icons, a text label and the place of
// a click. Only callers of this user hear it: another user on the bus could
// otherwise read the status, open the popover or quit through the menu.
class StatusNotifierItem final : public QObject
{
    Q_OBJECT

public:
    // The object's path, and the menu's.
    static constexpr const char *itemPath = "/StatusNotifierItem";
    static constexpr const char *menuPath = "/MenuBar";

    explicit StatusNotifierItem(QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    // Takes a name of its own on `bus`, exports the item (and the menu, once
    // given) and registers with the watcher when there is one; false when
    // the bus refuses the name or the object.
    bool exportOn(const QDBusConnection &bus);
    // Whether the watcher took the item.
    bool isRegistered() const { return m_registered; }
    QString serviceName() const { return m_service; }

    void setIcon(const SniImages &images);
    void setToolTip(const QString &title, const QString &description);
    // A text beside the icon where the host shows one; `guide` is its widest
    // form, so that the host keeps the room steady while values change.
    void setLabel(const QString &label, const QString &guide);
    // The menu hosts show over DBusMenu; it must outlive the item.
    void setMenu(QMenu *menu);

    const SniImages &icon() const { return m_icon; }
    const SniToolTip &toolTip() const { return m_toolTip; }
    QString label() const { return m_label; }
    QString labelGuide() const { return m_labelGuide; }
    DBusMenuExporter *menuExporter() const { return m_menu; }

    // What the host asked for, with the place of the click where it gave
    // one (a host that does not know sends 0, 0).
    void activate(int x, int y);
    void secondaryActivate(int x, int y);
    void contextMenu(int x, int y);

Q_SIGNALS:
    void activated(std::optional<QPoint> place);
    void secondaryActivated(std::optional<QPoint> place);
    void contextMenuRequested(std::optional<QPoint> place);
    void registeredChanged(bool registered);

private:
    // The org.kde.StatusNotifierItem interface as the bus serves it.
    BusInterface busInterface();
    void registerWithWatcher();
    void registerWith(const QString &watcher, quint64 generation);
    void setRegistered(bool registered);

    QDBusConnection m_bus{QString()};
    QString m_service;
    bool m_exported = false;
    bool m_registered = false;
    // Counts registration attempts: an answer to an earlier one is stale.
    quint64 m_registration = 0;
    int m_retries = 0;
    static constexpr int maxRetries = 6;
    QDBusServiceWatcher *m_watcher = nullptr;
    SameUserBusObject *m_object = nullptr;
    DBusMenuExporter *m_menu = nullptr;
    SniImages m_icon;
    SniToolTip m_toolTip;
    QString m_label;
    QString m_labelGuide;
};

} // namespace Orlicat

Q_DECLARE_METATYPE(Orlicat::SniImage)
Q_DECLARE_METATYPE(Orlicat::SniToolTip)
