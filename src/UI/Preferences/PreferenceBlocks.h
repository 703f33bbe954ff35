#pragma once

#include "UI/Popover/SectionBlocks.h"
#include "Kit/ClampedText.h"
#include "Kit/Palette.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QIcon;
class QHBoxLayout;
class QPushButton;
class QUrl;
class QVBoxLayout;

namespace Orlicat {

class TextLinkButton;

// The settings form has two layouts: compact in the 340-pixel popover and
// wide on the main window's settings page. The flag lives on the form's root
// widget; every block below reads it from its ancestors, so the groups are
// written once and never ask which layout they are in.
namespace PreferencesLayout {
// Whether `widget` or one of its ancestors carries the wide flag.
bool isWide(const QWidget *widget);
// Sets the flag on `root` and switches every block below it at once.
void setWide(QWidget *root, bool wide);
// Calls `apply` with `palette` now and again on every palette change, while `context` lives.
void followPalette(QWidget *context, std::function<void(const Palette &)> apply);
} // namespace PreferencesLayout

// A piece of the form that looks one way in each layout. It takes its layout
// when it is put into the form and whenever the flag changes.
class PreferenceBlock : public QWidget
{
    Q_OBJECT

public:
    explicit PreferenceBlock(QWidget *parent = nullptr);
    bool isWide() const { return m_wide.value_or(false); }
    // Reads the flag again and lays the block out when it changed.
    void relayout();

protected:
    virtual void applyLayout(bool wide) = 0;
    bool event(QEvent *event) override;

private:
    std::optional<bool> m_wide;
};

// An explanatory text of the form: subheadline, secondary, wrapped over as
// many lines as it needs.
class NoteText final : public ClampedText
{
    Q_OBJECT

public:
    explicit NoteText(const QString &text = {}, QWidget *parent = nullptr);
};

// A titled group of rows with an optional footnote. Compact: a caption, the
// rows and the footnote, padded 14 by 10. Wide: a titled section whose rows sit
// on a rounded card, parted by lines, with the footnote under it.
class PreferenceGroup final : public PreferenceBlock
{
    Q_OBJECT

public:
    explicit PreferenceGroup(const QString &title, const std::optional<QString> &footnote = std::nullopt,
                             QWidget *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    std::optional<QString> footnote() const { return m_footnoteText; }
    void setFootnote(const std::optional<QString> &footnote);

    // Appends a row (or a note, or a block of rows); the group owns it.
    void addRow(QWidget *row);
    QWidget *body() const { return m_body; }
    // The footnote's label; hidden while there is no footnote.
    WrappingLabel *footnoteLabel() const { return m_footnote; }
    SectionLabel *caption() const { return m_caption; }

protected:
    void applyLayout(bool wide) override;

private:
    void applyPalette(const Palette &palette);

    QVBoxLayout *m_layout;
    SectionLabel *m_caption;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    WrappingLabel *m_footnote;
    std::optional<QString> m_footnoteText;
};

// One labelled setting: the label at the leading side, the controls at the
// trailing side. Compact: the label in the callout font over at most two
// lines, at least 24 pixels tall. Wide: the body font on the group's card.
class PreferenceRow : public PreferenceBlock
{
    Q_OBJECT

public:
    explicit PreferenceRow(const QString &label, QWidget *control = nullptr, QWidget *parent = nullptr);

    QString label() const;
    void setLabel(const QString &label);
    // Adds a control after those already there.
    void addControl(QWidget *control);
    ClampedText *labelText() const { return m_label; }

protected:
    void applyLayout(bool wide) override;

private:
    ClampedText *m_label;
    QHBoxLayout *m_controls;
};

// The line between two groups: a divider in the popover, nothing in the window.
class GroupSeparator final : public PreferenceBlock
{
    Q_OBJECT

public:
    explicit GroupSeparator(QWidget *parent = nullptr);

protected:
    void applyLayout(bool wide) override;
    void paintEvent(QPaintEvent *event) override;
};

// An action button of the form ("Mute for 1 hour", "Allow notifications…"):
// an accent text link in the subheadline font in the popover, a bordered
// push button in the window.
class FormActionButton final : public PreferenceBlock
{
    Q_OBJECT

public:
    explicit FormActionButton(const QString &text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The button shown in the current layout.
    QAbstractButton *button() const;
    void click();

Q_SIGNALS:
    void clicked();

protected:
    void applyLayout(bool wide) override;

private:
    QString m_text;
    TextLinkButton *m_link;
    QPushButton *m_push;
};

// Shows or leaves out a row (rows that a switch turns off are absent, not
// disabled). A row that has no parent yet is never opened as a window: it
// shows with the form it is put into.
void setPresent(QWidget *row, bool present);

// Gives `control` exactly `width` pixels in the compact layout and its own
// ideal width in the wide one; kept when the layout switches.
void compactWidth(QWidget *control, int width);

// A footer line: caption font, secondary colour, padded 14 by 8, on the bar
// fill with a divider along its top edge.
class FooterBar : public QWidget
{
    Q_OBJECT

public:
    explicit FooterBar(QWidget *parent = nullptr);
    QHBoxLayout *row() const { return m_row; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHBoxLayout *m_row;
};

// A drawn symbol as a button icon of `size`, centred in it; the icon button
// colours it.
QIcon formSymbolIcon(const QString &name, QSize size, const QRectF &box);

// Opens a page of the form's links (support, privacy) in the default browser.
// The opener is replaceable so tests open nothing.
namespace FormLinks {
using Opener = std::function<bool(const QUrl &)>;
bool open(const QUrl &url);
// Puts `opener` in force (none: the desktop's), returning the previous one.
Opener setOpener(Opener opener);
} // namespace FormLinks

} // namespace Orlicat
