#pragma once

#include "App/Seams/MainWindowSeam.h"
#include "UI/Preferences/PreferencesForm.h"

#include <QPointer>

class QScrollArea;

namespace Orlicat {

// The settings page in a window of its own: the whole form in the wide
// layout, scrolling. Made when first shown and released when closed.
class PreferencesWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit PreferencesWindow(const PreferencesContext &context, QWidget *parent = nullptr);
    PreferencesForm *form() const { return m_form; }

private:
    PreferencesForm *m_form;
};

// Until the main window with its sections comes, the window shows the
// settings page, whatever section is asked for.
class PreferencesWindowController final : public AbstractMainWindow
{
public:
    explicit PreferencesWindowController(PreferencesContext context);
    ~PreferencesWindowController() override;

    void installMainMenu() override {}
    void show(std::optional<WindowSection> section) override;
    PreferencesWindow *window() const { return m_window; }

private:
    PreferencesContext m_context;
    QPointer<PreferencesWindow> m_window;
};

} // namespace Orlicat
