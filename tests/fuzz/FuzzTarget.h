#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Orlicat::Fuzz {

using Input = std::span<const std::uint8_t>;

// One parser of outside input and the function that feeds it one input. The
// libFuzzer programs hold one target each; the replay program holds them all.
struct Target
{
    const char *name;
    void (*run)(Input input);
};

// Every target linked into this program, in registration order.
std::vector<Target> &targets();

// Adds a target while the program starts: one `const Registration` per target file.
struct Registration
{
    Registration(const char *name, void (*run)(Input input));
};

// The input as a byte array of its own (parsers may keep views of it).
QByteArray bytes(Input input);
// The input read as UTF-8.
QString text(Input input);

// Drops Qt's log output: readers log what they refuse, and the log is not
// what a run looks at.
void silenceLog();

} // namespace Orlicat::Fuzz
