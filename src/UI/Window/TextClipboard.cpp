/*
 * Hands the text to Qt's application clipboard, or drops it when there is none.
 */
#include "UI/Window/TextClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Orlicat {

void SystemClipboard::copy(const QString &text)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace Orlicat
