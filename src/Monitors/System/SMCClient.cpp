/*
 * Exchanges fixed-layout records with the controller: a request is filled in as fields, encoded to
 * bytes and sent through the transport, and the reply is decoded back into fields. Getting a value
 * takes two calls: key() asks for a key's size and type, then read() sends both back with the key
 * and converts the returned bytes by the name of the type. A missing reply, a non-zero result byte
 * and an undecodable value all end as an absent value, so a caller cannot tell them apart.
 * Converting between texts and codes and decoding values are static and need no connection.
 */
#include "Monitors/System/SMCClient.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Orlicat {

namespace {

// Offsets in the parameter record.
constexpr size_t keyOffset = 0;
// The fields leave gaps: bytes 4 to 27, 36 to 39, 41 and 43 belong to none of them, go out as
// zeros and are ignored in a reply.
constexpr size_t dataSizeOffset = 28;
constexpr size_t dataTypeOffset = 32;
constexpr size_t resultOffset = 40;
constexpr size_t commandOffset = 42;
constexpr size_t indexOffset = 44;
constexpr size_t bytesOffset = 48;

// Writes little-endian whatever the host's byte order. The offset is not checked, so `offset + 4`
// must lie within the record.
void put32(SMCTransport::Record &record, size_t offset, std::uint32_t value)
{
    qToLittleEndian(value, record.data() + offset);
}

std::uint32_t get32(const SMCTransport::Record &record, size_t offset)
{
    return qFromLittleEndian<std::uint32_t>(record.data() + offset);
}

} // namespace

SMCTransport::Record SMC::KeyData::encoded() const
{
    SMCTransport::Record record{};
    put32(record, keyOffset, key);
    put32(record, dataSizeOffset, dataSize);
    put32(record, dataTypeOffset, dataType);
    record[resultOffset] = result;
    record[commandOffset] = command;
    put32(record, indexOffset, index);
    // The 32 value bytes start at 48 and end at 80, exactly the record's size, so neither the
    // array nor the offset can grow alone.
    std::memcpy(record.data() + bytesOffset, bytes.data(), bytes.size());
    return record;
}

SMC::KeyData SMC::KeyData::decoded(const SMCTransport::Record &record)
{
    KeyData data;
    data.key = get32(record, keyOffset);
    data.dataSize = get32(record, dataSizeOffset);
    data.dataType = get32(record, dataTypeOffset);
    data.result = record[resultOffset];
    data.command = record[commandOffset];
    data.index = get32(record, indexOffset);
    std::memcpy(data.bytes.data(), record.data() + bytesOffset, data.bytes.size());
    return data;
}

SMC::SMC(std::unique_ptr<SMCTransport> transport)
    : m_transport(std::move(transport))
{
}

// Builds a client only around a transport that exists, because call() uses the pointer without a
// check; code that calls the constructor itself must keep to that too.
std::unique_ptr<SMC> SMC::open()
{
    auto transport = openSMCTransport();
    if (!transport)
        return nullptr;
    return std::make_unique<SMC>(std::move(transport));
}

std::optional<SMC::KeyData> SMC::call(const KeyData &input)
{
    const auto reply = m_transport->call(input.encoded());
    if (!reply)
        return std::nullopt;
    KeyData output = KeyData::decoded(*reply);
    // A reply can arrive and still report a failure in its result byte; its other fields are then
    // not passed on.
    if (output.result != 0)
        return std::nullopt;
    return output;
}

std::optional<SMC::Key> SMC::key(std::uint32_t code)
{
    KeyData input;
    input.key = code;
    input.command = keyInfoCommand;
    const auto reply = call(input);
    if (!reply)
        return std::nullopt;
    return Key{code, reply->dataSize, reply->dataType};
}

std::optional<double> SMC::read(const Key &key)
{
    KeyData input;
    input.key = key.code;
    input.dataSize = key.size;
    input.dataType = key.type;
    input.command = readValueCommand;
    const auto reply = call(input);
    if (!reply)
        return std::nullopt;
    // The size is whatever the controller reported, while a record carries at most 32 bytes. A
    // size of 40 is cut to 32 so that the view stays inside the array.
    const size_t count = std::min<size_t>(key.size, reply->bytes.size());
    return decode(QByteArrayView(reinterpret_cast<const char *>(reply->bytes.data()), qsizetype(count)),
                  name(key.type));
}

// The number of keys is itself the value of a key, looked up and read like the others. A value of
// 4294967295 gives 2147483647 and a negative one gives 0; decode() lets no NaN through to the
// conversion.
std::optional<int> SMC::keyCount()
{
    const auto countKey = key(code(u"#KEY"));
    if (!countKey)
        return std::nullopt;
    const auto value = read(*countKey);
    if (!value)
        return std::nullopt;
    // A ui32 count or a float can exceed int: clamp rather than overflow.
    return int(std::clamp(std::trunc(*value), 0.0, double(std::numeric_limits<int>::max())));
}

std::optional<std::uint32_t> SMC::keyCode(std::uint32_t index)
{
    KeyData input;
    input.command = keyAtIndexCommand;
    input.index = index;
    const auto reply = call(input);
    if (!reply)
        return std::nullopt;
    // The request carries only an index; the answer comes back in the key field.
    return reply->key;
}

std::uint32_t SMC::code(QStringView text)
{
    std::uint32_t value = 0;
    // The first character ends up in the highest byte: "TC" goes from 0x54 to 0x5443. Only ASCII
    // texts of exactly four characters come back unchanged from name().
    for (const char byte : text.toUtf8())
        value = (value << 8) | std::uint8_t(byte);
    return value;
}

QString SMC::name(std::uint32_t code)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto byte = std::uint8_t(code >> shift);
        if (byte >= 0x80)
            return QStringLiteral("????");
        text.append(QLatin1Char(char(byte)));
    }
    return text;
}

// Each type demands its exact length, so a truncated or oddly sized value is refused rather than
// misread.
std::optional<double> SMC::decode(QByteArrayView bytes, const QString &type)
{
    const auto *data = reinterpret_cast<const std::uint8_t *>(bytes.data());
    if (type == QLatin1String("flt ")) {
        if (bytes.size() != 4)
            return std::nullopt;
        // Floats are read as little-endian, unlike the integer types below, which are big-endian.
        const float value = qFromLittleEndian<float>(data);
        if (!std::isfinite(value))
            return std::nullopt;
        return double(value);
    }
    if (type == QLatin1String("sp78")) {
        if (bytes.size() != 2)
            return std::nullopt;
        // Signed fixed point with 8 fraction bits: bytes 2D 80 are 11648, and 11648 / 256 gives
        // 45.5.
        return double(qFromBigEndian<std::int16_t>(data)) / 256.0;
    }
    if (type == QLatin1String("ui8 ")) {
        if (bytes.size() != 1)
            return std::nullopt;
        return double(data[0]);
    }
    if (type == QLatin1String("ui16")) {
        if (bytes.size() != 2)
            return std::nullopt;
        return double(qFromBigEndian<std::uint16_t>(data));
    }
    if (type == QLatin1String("ui32")) {
        if (bytes.size() != 4)
            return std::nullopt;
        return double(qFromBigEndian<std::uint32_t>(data));
    }
    return std::nullopt;
}

// The lower-case prefixes accept any ending, as in "Tp01", but the upper-case names must match
// whole. "TB0T" has no kind here, so the sensor source asks for battery keys by name.
std::optional<ThermalSensor::Kind> ThermalSensor::kind(QStringView name)
{
    // Case-sensitive: "TC0P" and "TC0D" are the processor's, other "TC…" keys are not.
    if (name.startsWith(u"Tp") || name.startsWith(u"Te") || name.startsWith(u"Tc") || name == u"TC0P"
        || name == u"TC0D")
        return cpu;
    if (name.startsWith(u"Tg") || name == u"TG0P" || name == u"TG0D")
        return gpu;
    return std::nullopt;
}

} // namespace Orlicat
