#pragma once

#include <QByteArray>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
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
// a click.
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
    // To the adaptor: what hosts listen for.
    void iconChanged();
    void toolTipChanged();
    void labelChanged(const QString &label, const QString &guide);

private:
    void registerWithWatcher();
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
    DBusMenuExporter *m_menu = nullptr;
    SniImages m_icon;
    SniToolTip m_toolTip;
    QString m_label;
    QString m_labelGuide;
};

// The org.kde.StatusNotifierItem interface of a StatusNotifierItem.
class StatusNotifierItemAdaptor final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ emptyText)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString IconName READ emptyText)
    Q_PROPERTY(QList<Orlicat::SniImage> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ emptyText)
    Q_PROPERTY(QList<Orlicat::SniImage> OverlayIconPixmap READ noImages)
    Q_PROPERTY(QString AttentionIconName READ emptyText)
    Q_PROPERTY(QList<Orlicat::SniImage> AttentionIconPixmap READ noImages)
    Q_PROPERTY(QString AttentionMovieName READ emptyText)
    Q_PROPERTY(Orlicat::SniToolTip ToolTip READ toolTip)
    Q_PROPERTY(QString XAyatanaLabel READ label)
    Q_PROPERTY(QString XAyatanaLabelGuide READ labelGuide)

public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem *item);

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("orlicat"); }
    QString title() const { return QStringLiteral("Orlicat"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString emptyText() const { return {}; }
    QDBusObjectPath menu() const;
    // A click is ours to answer, not a request for the menu.
    bool itemIsMenu() const { return false; }
    SniImages iconPixmap() const { return m_item->icon(); }
    SniImages noImages() const { return {}; }
    SniToolTip toolTip() const { return m_item->toolTip(); }
    QString label() const { return m_item->label(); }
    QString labelGuide() const { return m_item->labelGuide(); }

public Q_SLOTS:
    void Activate(int x, int y) { m_item->activate(x, y); }
    void SecondaryActivate(int x, int y) { m_item->secondaryActivate(x, y); }
    void ContextMenu(int x, int y) { m_item->contextMenu(x, y); }
    void Scroll(int, const QString &) {}
    void ProvideXdgActivationToken(const QString &) {}

Q_SIGNALS:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString &status);
    void XAyatanaNewLabel(const QString &label, const QString &guide);

private:
    StatusNotifierItem *m_item;
};

} // namespace Orlicat

Q_DECLARE_METATYPE(Orlicat::SniImage)
Q_DECLARE_METATYPE(Orlicat::SniToolTip)
