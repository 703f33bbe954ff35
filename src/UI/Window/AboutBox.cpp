/*
 * The constructor builds the whole window and nothing refreshes it later, so texts and colours are
 * those of the moment it was made. Widgets are created without a parent and get the dialog as
 * theirs once the layout installed on it takes them in. The links report to the openURL function,
 * and the Close button accepts the dialog.
 */
#include "UI/Window/AboutBox.h"

#include "Core/AppInfo.h"
#include "UI/Theme/AppBrand.h"
#include "Kit/ButtonStyles.h"
#include "Kit/Fonts.h"
#include "Kit/ThemeState.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Orlicat {

AboutBox::AboutBox(std::function<void(const QUrl &)> openURL, QWidget *parent)
    : QDialog(parent)
    , m_version(new QLabel(QCoreApplication::translate("AppBrand", "Version %1").arg(AppInfo::versionAndBuild())))
    , m_licence(new QLabel(tr("Proprietary software. Qt %1 is used under the GNU LGPL version 3.")
                               .arg(QString::fromLatin1(qVersion()))))
{
    setWindowTitle(QCoreApplication::translate("MainMenu", "About Orlicat"));
    // Wide enough that the title bar shows the whole title.
    setMinimumWidth(340);

    auto *name = new QLabel(QStringLiteral("Orlicat"));
    name->setFont(pixelFont(22, QFont::DemiBold));
    m_version->setFont(styledFont(TextStyle::callout));
    m_licence->setFont(styledFont(TextStyle::footnote));
    m_licence->setWordWrap(true);
    // Plain text keeps characters such as < in a translation from being read as markup; selectable
    // text lets the user copy the version.
    for (QLabel *label : {name, m_version, m_licence}) {
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    // One palette serves both labels, so the version and the licence share the secondary colour
    // while the name keeps the normal one.
    QPalette secondary = m_version->palette();
    secondary.setColor(QPalette::WindowText, ThemeState::shared().palette().secondary);
    m_version->setPalette(secondary);
    m_licence->setPalette(secondary);

    auto *links = new QHBoxLayout;
    links->setSpacing(16);
    links->addStretch(1);
    // This lambda captures by reference because it runs only within the constructor. The click
    // handler outlives it and therefore copies openURL and url; with an empty openURL a click does
    // nothing.
    const auto addLink = [&](const QString &text, const QUrl &url) {
        auto *link = new TextLinkButton(text, true);
        link->setFont(styledFont(TextStyle::callout));
        connect(link, &QAbstractButton::clicked, this, [openURL, url] {
            if (openURL)
                openURL(url);
        });
        links->addWidget(link);
    };
    addLink(QCoreApplication::translate("MainMenu", "Orlicat Help"), AppInfo::supportURL());
    addLink(QCoreApplication::translate("MainMenu", "Privacy Policy"), AppInfo::privacyURL());
    // Together with the stretch before the links, this centres them.
    links->addStretch(1);

    auto *close = new QPushButton(QCoreApplication::translate("MainMenu", "Close"));
    // As the default button, it is what Enter presses.
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(6);
    layout->addWidget(new AppIcon(64), 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(name);
    layout->addWidget(m_version);
    layout->addSpacing(8);
    layout->addWidget(m_licence);
    layout->addSpacing(8);
    layout->addLayout(links);
    layout->addSpacing(12);
    layout->addLayout(buttons);
}

} // namespace Orlicat
