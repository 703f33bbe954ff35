#pragma once

#include <QWidget>

namespace Orlicat {

class WrappingLabel;

// The band under the process page's hero that says the process has ended and
// where its saved history still shows; hidden while it runs.
class ProcessEndedNotice final : public QWidget
{
    Q_OBJECT

public:
    explicit ProcessEndedNotice(QWidget *parent = nullptr);

private:
    void applyPalette();

    WrappingLabel *m_text;
};

} // namespace Orlicat
