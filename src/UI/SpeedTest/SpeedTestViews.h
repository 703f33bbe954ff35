#pragma once

#include "UI/SpeedTest/SpeedTestModels.h"

#include <QList>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QToolButton;
class QVBoxLayout;

namespace Orlicat {

class ClampedText;
class FitLabel;
class SectionLabel;
class SymbolView;
class TextLinkButton;
class ViewRefresh;
class WrappingLabel;

// A thin bar with the share of the test done, or a sliding segment while no
// share is known. Slides only while shown.
class SpeedTestProgressBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int barHeight = 4;

    explicit SpeedTestProgressBar(QWidget *parent = nullptr);

    void setProgress(bool indeterminate, double value);
    bool isIndeterminate() const { return m_indeterminate; }
    double value() const { return m_value; }
    bool isSliding() const;

    QSize sizeHint() const override { return {120, barHeight}; }
    QSize minimumSizeHint() const override { return {20, barHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateSliding();

    bool m_indeterminate = true;
    double m_value = 0;
    double m_phase = 0;
    QVariantAnimation m_slide;
};

// The running test: its phase and live rate, a Cancel link and the bar.
class SpeedTestProgressLine final : public QWidget
{
    Q_OBJECT

public:
    explicit SpeedTestProgressLine(bool compact, QWidget *parent = nullptr);

    void apply(const SpeedTestProgressModel &model);
    FitLabel *text() const { return m_text; }
    TextLinkButton *cancelButton() const { return m_cancel; }
    SpeedTestProgressBar *bar() const { return m_bar; }

Q_SIGNALS:
    void cancelRequested();

private:
    void applyPalette();

    FitLabel *m_text;
    TextLinkButton *m_cancel;
    SpeedTestProgressBar *m_bar;
};

// The notes on a metered link and on Power Saver, one line each.
class SpeedTestNotes final : public QWidget
{
    Q_OBJECT

public:
    explicit SpeedTestNotes(QWidget *parent = nullptr);

    void apply(const SpeedTestNotesModel &model);
    QStringList shownLines() const;

private:
    void applyPalette();

    QList<WrappingLabel *> m_lines;
};

// What every speed-test view shares: it follows the centre, the network and
// Power Saver, refreshes once per event-loop turn while shown, and starts and
// cancels tests only through the flow and the centre.
class SpeedTestView : public QWidget
{
    Q_OBJECT

public:
    explicit SpeedTestView(SpeedTestSources sources, QWidget *parent = nullptr);

    // Replaces where the inputs come from (the gallery shows fixed states).
    void setReader(std::function<SpeedTestInputs()> read);
    SpeedTestInputs inputs() const { return m_read(); }
    // Runs a pending refresh at once (tests, rendering to images).
    void refreshNow();

protected:
    virtual void apply(const SpeedTestInputs &inputs) = 0;
    void begin();
    void cancel();
    // `progress`'s Cancel stops the test; `start` (may be null) runs the start flow.
    void connectControls(SpeedTestProgressLine *progress, QAbstractButton *start);
    // Shows the running test's line in place of `idle`, or the other way round.
    static void showRunning(SpeedTestProgressLine *progress, QWidget *idle, bool running,
                            const SpeedTestProgressModel &model);
    // Takes `next` as the model shown; false when it equals the one already applied.
    template <typename Model>
    static bool adopt(Model &shown, bool &applied, const Model &next)
    {
        if (applied && next == shown)
            return false;
        applied = true;
        shown = next;
        return true;
    }

private:
    SpeedTestSources m_sources;
    std::function<SpeedTestInputs()> m_read;
    ViewRefresh *m_refresh;
};

// What the compact views (the strip and the row) share: the running test's
// line in place of what shows between tests, which ends in the notes, and a
// start link that says why it is greyed out.
class CompactSpeedTestView : public SpeedTestView
{
    Q_OBJECT

public:
    TextLinkButton *startButton() const { return m_start; }
    SpeedTestProgressLine *progressLine() const { return m_progress; }
    SpeedTestNotes *notes() const { return m_notes; }

protected:
    CompactSpeedTestView(SpeedTestSources sources, const QString &startText, QWidget *parent);

    // What shows between tests; the view lays it out, the notes last.
    QWidget *idleBox() const { return m_idle; }
    void applyControls(bool running, const SpeedTestProgressModel &progress, bool canStart,
                       const SpeedTestNotesModel &notes);

private:
    SpeedTestProgressLine *m_progress;
    QWidget *m_idle;
    TextLinkButton *m_start;
    SpeedTestNotes *m_notes;
};

// The compact strip under the Advanced dashboard's network block: the latest
// result in a line and "Test Speed", or the running test.
class SpeedTestStrip final : public CompactSpeedTestView
{
    Q_OBJECT

public:
    explicit SpeedTestStrip(SpeedTestSources sources, QWidget *parent = nullptr);

    const SpeedTestStripModel &shown() const { return m_model; }

protected:
    void apply(const SpeedTestInputs &inputs) override;

private:
    void applyPalette();

    SpeedTestStripModel m_model;
    bool m_applied = false;
    ClampedText *m_text;
};

// The Simple dashboard's speed row: verdict of the latest result and "Test
// Again", the failure, or the running test.
class SpeedTestRow final : public CompactSpeedTestView
{
    Q_OBJECT

public:
    explicit SpeedTestRow(SpeedTestSources sources, QWidget *parent = nullptr);

    // Whether the dashboard shows the row now.
    static bool isVisibleFor(const SpeedTestInputs &inputs) { return SpeedTestModels::rowIsVisible(inputs); }

    const SpeedTestRowModel &shown() const { return m_model; }

protected:
    void apply(const SpeedTestInputs &inputs) override;

private:
    void applyPalette();

    SpeedTestRowModel m_model;
    bool m_applied = false;
    SymbolView *m_icon;
    FitLabel *m_title;
    WrappingLabel *m_lines;
    FitLabel *m_date;
};

// The full panel of the window's network page: the latest result with its
// verdict and details, earlier tests, notes and the privacy note.
class SpeedTestBlock final : public SpeedTestView
{
    Q_OBJECT

public:
    explicit SpeedTestBlock(SpeedTestSources sources, QWidget *parent = nullptr);

    const SpeedTestPanelModel &shown() const { return m_model; }
    SpeedTestProgressLine *progressLine() const { return m_progress; }
    SpeedTestNotes *notes() const { return m_notes; }
    TextLinkButton *privacyButton() const { return m_privacyLink; }
    // The earlier-test rows on show.
    QList<QWidget *> earlierRows() const;

protected:
    void apply(const SpeedTestInputs &inputs) override;

private:
    class Figure;
    class EarlierRow;

    void applyPalette();
    void applyLatest(const SpeedTestLatestModel &model);

    SpeedTestPanelModel m_model;
    bool m_applied = false;
    SpeedTestProgressLine *m_progress;
    QWidget *m_latest;
    QList<Figure *> m_figures;
    WrappingLabel *m_verdict;
    WrappingLabel *m_responsiveness;
    WrappingLabel *m_details;
    WrappingLabel *m_notTested;
    WrappingLabel *m_failure;
    SpeedTestNotes *m_notes;
    QWidget *m_earlier;
    FitLabel *m_earlierTitle;
    QList<EarlierRow *> m_rows;
    WrappingLabel *m_privacy;
    TextLinkButton *m_privacyLink;
};

// The window's toolbar button: "Test Speed", or "Cancel Speed Test" while a test runs.
class SpeedTestToolbarButton final : public SpeedTestView
{
    Q_OBJECT

public:
    explicit SpeedTestToolbarButton(SpeedTestSources sources, QWidget *parent = nullptr);

    const SpeedTestToolbarModel &shown() const { return m_model; }
    QToolButton *button() const { return m_button; }

protected:
    void apply(const SpeedTestInputs &inputs) override;

private:
    void applyIcon();

    SpeedTestToolbarModel m_model;
    bool m_applied = false;
    QToolButton *m_button;
};

// Draws the speed-test symbols ("gauge.with.dots.needle.67percent",
// "stop.circle") into the symbol registry; harmless to call again.
void addSpeedTestSymbols();

} // namespace Orlicat
