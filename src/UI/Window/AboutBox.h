#pragma once

#include <QDialog>
#include <QUrl>

#include <functional>

class QLabel;

namespace Orlicat {

class TextLinkButton;

// The "About Orlicat" window: the icon and the name, the version with its
// build, the licence, and the maker's help and privacy pages.
class AboutBox final : public QDialog
{
    Q_OBJECT

public:
    // `openURL` opens a page in the browser.
    explicit AboutBox(std::function<void(const QUrl &)> openURL, QWidget *parent = nullptr);

    QLabel *versionLine() const { return m_version; }
    QLabel *licence() const { return m_licence; }

private:
    QLabel *m_version;
    QLabel *m_licence;
};

} // namespace Orlicat
