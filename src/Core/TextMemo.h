#pragma once

#include <QLocale>
#include <QString>

#include <optional>
#include <utility>

namespace Orlicat {

// The text made for the last input, kept so that an input that did not change
// is not formatted again at every heartbeat. The default locale counts as
// part of the input: another language makes the text anew.
template <typename Input>
class TextMemo
{
public:
    template <typename Make>
    const QString &operator()(const Input &input, Make &&make)
    {
        const QLocale locale;
        if (!m_input || *m_input != input || m_locale != locale) {
            m_text = std::forward<Make>(make)(input);
            m_input = input;
            m_locale = locale;
        }
        return m_text;
    }

private:
    std::optional<Input> m_input;
    QLocale m_locale;
    QString m_text;
};

} // namespace Orlicat
