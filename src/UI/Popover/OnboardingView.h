#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QPushButton;

namespace Orlicat {

class ClampedText;
class ScrollIfTall;
class TextLinkButton;

// The first-run guide's six pages and what each offers.
namespace OnboardingPages {

struct Page
{
    QString symbol; // drawn symbol's name; never translated
    QString title;
    QString body;

    bool operator==(const Page &) const = default;
};

// The pages in order, translated now; the last one speaks of the tray's icon
// while a tray shows it, else of the window (`inTray` false).
QList<Page> pages(bool inTray = true);

// The buttons a page shows.
struct Buttons
{
    QString dismiss;          // "Skip", or "Not now" on the last page
    bool showsBack = false;   // every page but the first
    QString advance;          // "Next", or "Enable notifications" on the last page
    bool requestsNotifications = false; // the advance button asks for notifications

    bool operator==(const Buttons &) const = default;
};
Buttons buttons(int page);

} // namespace OnboardingPages

// The first-run guide in the popover: a picture, a title and a few lines per
// page, dots for the pages, and Skip/Back/Next; the last page offers to
// enable notifications. Every way out (Skip, Not now, the answer to the
// notification request) calls `onFinish`; the guide stores nothing itself.
// It opens with the focus on the advance button, and Return goes forward
// (or back, from Back): it never skips.
class OnboardingView final : public QWidget
{
    Q_OBJECT

public:
    // Asks for notifications; calls its argument once with whether they were granted.
    using RequestNotifications = std::function<void(std::function<void(bool granted)>)>;

    // `showsAppIcon`: the first page shows the installed application icon
    // rather than its symbol; `inTray`: whether a tray shows Orlicat's icon
    // (the last page speaks of the icon, else of the window).
    OnboardingView(RequestNotifications requestNotifications, std::function<void()> onFinish, bool showsAppIcon,
                   bool inTray = true, QWidget *parent = nullptr);

    int page() const { return m_page; }
    void setPage(int page);
    // What Return does: Next, or on the last page the notification request.
    void advance();

    QAbstractButton *dismissButton() const;
    QAbstractButton *backButton() const;
    QAbstractButton *advanceButton() const;
    ClampedText *titleText() const { return m_title; }
    ClampedText *bodyText() const { return m_body; }
    // The picture shown on the current page: the application icon or a symbol.
    QWidget *picture() const { return m_picture; }

signals:
    void pageChanged(int page);

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void finish();
    // Return and Enter: Back when it has the focus, else advance().
    void returnPressed();

    RequestNotifications m_request;
    std::function<void()> m_onFinish;
    bool m_showsAppIcon;
    int m_page = 0;
    bool m_requesting = false;
    QList<OnboardingPages::Page> m_pages;

    ScrollIfTall *m_words = nullptr;
    QWidget *m_pictureBox;
    QWidget *m_picture = nullptr;
    ClampedText *m_title;
    ClampedText *m_body;
    class PageDots *m_dots;
    TextLinkButton *m_dismiss;
    QPushButton *m_back;
    QPushButton *m_advance;
};

} // namespace Orlicat
