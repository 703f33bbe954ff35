#pragma once

#include "Intents/WindowSection.h"
#include "Readings/ProcessRecords.h"
#include "Settings/SettingsEnums.h"
#include "UI/Popover/ListSection.h"
#include "Kit/Palette.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace Orlicat {

class AlertEngine;
class DetailText;
class MenuPicker;
class ReadingsFeed;
class UserDefaults;
class ViewRefresh;

// One process row of the processes block.
struct ProcessRowModel
{
    qint32 pid = 0;
    ProcessRef process; // what a click opens
    QString name;
    QString icon; // theme icon name or file; empty: the generic symbol
    bool isUnresponsive = false;
    QString first;
    int firstWidth = 52;
    QString second;
    int secondWidth = 52;
    // Which column holds the processor figure, and its colour.
    bool cpuFirst = true;
    QColor cpuColor;
    bool highlighted = false;

    bool operator==(const ProcessRowModel &) const = default;
};

// What the processes block shows.
struct ProcessSectionModel
{
    ProcessSort sort = ProcessSort::cpu;
    std::optional<QString> emptyText;
    QList<ProcessRowModel> rows; // at most five

    bool operator==(const ProcessSectionModel &) const = default;

    static constexpr int maxRows = 5;

    static ProcessSectionModel make(const QList<ProcessUsage> &top, ProcessSort sort, double cpuLimit,
                                    std::optional<qint32> highlighted, const Palette &palette);
    // "12.3%", its colour against the limit: red from 1.5 × the limit, orange from the limit.
    static QString cpuText(double percent);
    static QColor cpuColor(double percent, double limit, const Palette &palette);
    // As Format::bytes.
    static QString memoryText(quint64 bytes);
    // "< 0.1 W" below 0.05 W, else one decimal; an em dash where it is not known.
    static QString energyText(std::optional<double> watts);
    // The disk rate; an em dash when neither direction is known.
    static QString diskText(const ProcessUsage &usage);
};

// The processes block of the Advanced dashboard: the five processes that use
// the most of the chosen resource, with the order picker in its header. A row
// opens its process page; the notification's culprit is highlighted.
class ProcessSection final : public ListSection
{
    Q_OBJECT

public:
    struct Inputs
    {
        QList<ProcessUsage> top;
        ProcessSort sort = ProcessSort::cpu;
        double cpuLimit = 80;
        std::optional<qint32> highlighted;
    };

    // Any pointer may be null; the rows are each beat's ranking.
    ProcessSection(const ReadingsFeed *readings, AlertEngine *engine, UserDefaults *defaults,
                   std::function<void(const WindowSection &)> openSection, QWidget *parent = nullptr);
    ~ProcessSection() override;

    // Replaces where the inputs come from (the gallery shows fixed states).
    void setReader(std::function<Inputs()> read);
    void refreshNow();
    const ProcessSectionModel &shown() const { return m_model; }
    MenuPicker *sortPicker() const { return m_picker; }

private:
    class Row;

    Inputs read() const;
    void refresh();
    void choose(int index);

    const ReadingsFeed *m_readings;
    AlertEngine *m_engine;
    UserDefaults *m_defaults;
    std::function<void(const WindowSection &)> m_openSection;
    std::function<Inputs()> m_read;
    MenuPicker *m_picker;
    ProcessSectionModel m_model;
    bool m_applied = false;
    ViewRefresh *m_refresh;
};

} // namespace Orlicat
