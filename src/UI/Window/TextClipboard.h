#pragma once

#include <QString>

namespace Orlicat {

// Where the window's "Copy" commands put their plain text: the desktop's
// clipboard in the program, a recorder in tests.
class TextClipboard
{
public:
    virtual ~TextClipboard() = default;
    // Replaces the clipboard's content with `text`; failures go unreported.
    virtual void copy(const QString &text) = 0;
};

// The desktop's clipboard (QClipboard).
class SystemClipboard final : public TextClipboard
{
public:
    void copy(const QString &text) override;
};

} // namespace Orlicat
