#pragma once

#include "Platform/Thermal/SMCTransport.h"

#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace Orlicat {

// A thin client of the System Management Controller: key count, keys by index,
// a key's size and type, and its value decoded into a number. Every failure is
// an absent value. Not thread-safe: one queue uses it.
class SMC final
{
public:
    // A key with its data size and type, both as the controller reports them.
    struct Key
    {
        std::uint32_t code = 0;
        std::uint32_t size = 0;
        std::uint32_t type = 0;

        bool operator==(const Key &) const = default;
    };

    // The 80-byte parameter record of a call, as fields.
    struct KeyData
    {
        std::uint32_t key = 0;
        std::uint32_t dataSize = 0;
        std::uint32_t dataType = 0;
        std::uint8_t result = 0;
        std::uint8_t command = 0;
        std::uint32_t index = 0;
        std::array<std::uint8_t, 32> bytes{};

        SMCTransport::Record encoded() const;
        static KeyData decoded(const SMCTransport::Record &record);
    };

    static constexpr std::uint8_t readValueCommand = 5;
    static constexpr std::uint8_t keyAtIndexCommand = 8;
    static constexpr std::uint8_t keyInfoCommand = 9;

    explicit SMC(std::unique_ptr<SMCTransport> transport);

    // The machine's controller; none when there is no such service.
    static std::unique_ptr<SMC> open();

    std::optional<Key> key(std::uint32_t code);
    std::optional<double> read(const Key &key);
    std::optional<int> keyCount();
    std::optional<std::uint32_t> keyCode(std::uint32_t index);

    // "TC0P" → 0x54433050; longer texts keep their last four bytes.
    static std::uint32_t code(QStringView text);
    // 0x54433050 → "TC0P"; "????" when a byte is not ASCII.
    static QString name(std::uint32_t code);
    static std::optional<double> decode(QByteArrayView bytes, const QString &type);

private:
    std::optional<KeyData> call(const KeyData &input);

    std::unique_ptr<SMCTransport> m_transport;
};

// The kind of a temperature key, told from its name.
struct ThermalSensor
{
    enum Kind { cpu, gpu };

    static std::optional<Kind> kind(QStringView name);
};

} // namespace Orlicat
