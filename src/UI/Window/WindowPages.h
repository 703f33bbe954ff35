#pragma once

#include "Intents/WindowSection.h"

#include <functional>
#include <map>

class QWidget;

namespace Orlicat {

class MainWindowModel;

// The part of the window's toolbar that belongs to the page shown. Items
// added here stand first, before the window's own items, and go away with
// the page; the toolbar takes ownership.
class PageToolbar
{
public:
    virtual ~PageToolbar() = default;
    virtual void addItem(QWidget *item) = 0;
};

// What a page is given when the window makes it; the sources a page reads
// are bound where its factory is registered.
struct PageContext
{
    MainWindowModel *model = nullptr;
    WindowSection section;          // the section shown, with its pillar or process
    PageToolbar *toolbar = nullptr; // the page's own toolbar items

    // Shows another section, for example the page of a process:
    // `context.navigate(WindowSection::ofProcess(usage))`.
    void navigate(const WindowSection &target) const;
};

// Which page each kind of section shows. The window makes a fresh page, with
// fresh view state, at every change of section and deletes the one before;
// a page stops its timers and releases what it holds when it is destroyed.
// Plain widgets plug in with one line, capturing what they read:
//
//     pages.set(WindowSection::Kind::devices, [disk](const PageContext &c) { return new DevicesPage(...); });
class WindowPages
{
public:
    using Factory = std::function<QWidget *(const PageContext &context)>;

    // Every kind starts with a placeholder page.
    WindowPages() = default;

    void set(WindowSection::Kind kind, Factory make);
    bool hasPage(WindowSection::Kind kind) const { return m_factories.count(kind) != 0; }

    // A new page for `context.section`; the caller owns it.
    QWidget *make(const PageContext &context) const;

    // The page shown while a section has none of its own: its symbol and title.
    static QWidget *placeholder(const PageContext &context);

private:
    std::map<WindowSection::Kind, Factory> m_factories;
};

} // namespace Orlicat
