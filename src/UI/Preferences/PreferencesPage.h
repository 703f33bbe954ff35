#pragma once

#include "UI/Preferences/PreferencesForm.h"

namespace Orlicat {

// The main window's settings page: the whole form in the wide layout,
// scrolling, on the page background.
class PreferencesPage final : public QWidget
{
    Q_OBJECT

public:
    explicit PreferencesPage(const PreferencesContext &context, QWidget *parent = nullptr);
    PreferencesForm *form() const { return m_form; }

private:
    PreferencesForm *m_form;
};

} // namespace Orlicat
