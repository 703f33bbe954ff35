#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

// Numbers for machines (JSON, CSV, file names, cache keys, /proc parsing):
// always the C locale, never the user's. Texts for people go through Format.
namespace Orlicat::MachineFormat {

// Shortest text that reads back to the same double ("0.1", "1e+300", "nan").
QString number(double value);
QString number(std::int64_t value);
QString number(std::uint64_t value);

// Whole text must be a number; leading and trailing spaces are allowed.
std::optional<double> parseDouble(std::string_view text);
std::optional<std::int64_t> parseInt(std::string_view text);
std::optional<std::uint64_t> parseUInt(std::string_view text);

// The next field of space-separated text (kernel files), taken off `text`;
// none once only spaces are left.
std::optional<std::string_view> takeField(std::string_view &text);

} // namespace Orlicat::MachineFormat
