/*
 * Converts numbers to and from text with std::to_chars and std::from_chars, which ignore the
 * locale. The public functions are thin wrappers over two templates, and takeField() cuts a line
 * into the fields that the parsers can then read.
 */
#include "Core/MachineFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Orlicat::MachineFormat {
namespace {

template <typename T>
QString toText(T value)
{
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc())
        return {};
    return QString::fromLatin1(buffer, int(end - buffer));
}

std::string_view trimmed(std::string_view text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

template <typename T>
std::optional<T> parse(std::string_view text)
{
    text = trimmed(text);
    // std::from_chars accepts a minus sign but no plus, so "+5" is read as "5".
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Unless parsing stopped at the very end, the text held more than a number: "12kB" stops at
    // "k" and gives none. Overflow gives none too, through ec.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

QString number(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    return toText(value);
}

QString number(std::int64_t value) { return toText(value); }
QString number(std::uint64_t value) { return toText(value); }

std::optional<double> parseDouble(std::string_view text) { return parse<double>(text); }
std::optional<std::int64_t> parseInt(std::string_view text) { return parse<std::int64_t>(text); }
std::optional<std::uint64_t> parseUInt(std::string_view text) { return parse<std::uint64_t>(text); }

std::optional<std::string_view> takeField(std::string_view &text)
{
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        text = {};
        return std::nullopt;
    }
    text.remove_prefix(start);
    // Without a further space find() returns npos, so the last field runs to the end. " 12 ab"
    // yields "12" and leaves " ab".
    const size_t end = std::min(text.find(' '), text.size());
    const std::string_view field = text.substr(0, end);
    text.remove_prefix(end);
    return field;
}

} // namespace Orlicat::MachineFormat
