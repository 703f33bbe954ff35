#pragma once

#include "Monitors/System/SMCClient.h"
#include "Platform/Thermal/SMCTransport.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

namespace Orlicat {

// A controller simulated from a table of keys. "#KEY" answers with the number
// of keys in the table. Shared state so that a test keeps a handle on it after
// handing the transport to a client.
class FakeSMCTransport final : public SMCTransport
{
public:
    struct Entry
    {
        QString name;
        QString type;
        QByteArray bytes;
    };

    struct State
    {
        QList<Entry> keys;
        QSet<QString> failingReads;  // value reads answer with a non-zero result
        QSet<QString> missingInfo;   // key-info calls fail in the kernel
        bool failEveryCall = false;
        std::optional<Entry> countKey; // "#KEY" as given here instead of the table's size
        int calls = 0;
        int indexCalls = 0;
    };

    explicit FakeSMCTransport(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    std::optional<Record> call(const Record &input) override
    {
        ++m_state->calls;
        if (m_state->failEveryCall)
            return std::nullopt;
        const SMC::KeyData request = SMC::KeyData::decoded(input);
        SMC::KeyData reply;
        switch (request.command) {
        case SMC::keyAtIndexCommand:
            ++m_state->indexCalls;
            if (request.index >= std::uint32_t(m_state->keys.size()))
                return failure();
            reply.key = SMC::code(m_state->keys.at(int(request.index)).name);
            return reply.encoded();
        case SMC::keyInfoCommand: {
            const Entry *entry = find(request.key);
            if (!entry || m_state->missingInfo.contains(entry->name))
                return std::nullopt;
            reply.dataSize = std::uint32_t(entry->bytes.size());
            reply.dataType = SMC::code(entry->type);
            return reply.encoded();
        }
        case SMC::readValueCommand: {
            const Entry *entry = find(request.key);
            if (!entry || m_state->failingReads.contains(entry->name))
                return failure();
            std::memcpy(reply.bytes.data(), entry->bytes.constData(),
                        std::min<size_t>(size_t(entry->bytes.size()), reply.bytes.size()));
            return reply.encoded();
        }
        default:
            return failure();
        }
    }

    // Big-endian sp78 bytes for a temperature. The format ends just short of
    // 128 °C: a hotter value reads as the largest one, as a pegged sensor would.
    static QByteArray sp78(double celsius)
    {
        const double scaled = std::clamp(celsius * 256.0, -32768.0, 32767.0);
        const auto raw = std::uint16_t(std::int16_t(scaled));
        return bigEndian({unsigned(raw >> 8), unsigned(raw & 0xff)});
    }
    static QByteArray ui16(unsigned value) { return bigEndian({value >> 8, value & 0xff}); }
    static QByteArray bigEndian(std::initializer_list<unsigned> values)
    {
        QByteArray bytes;
        for (unsigned value : values)
            bytes.append(char(value));
        return bytes;
    }
    static QByteArray flt(float value)
    {
        QByteArray bytes(4, Qt::Uninitialized);
        std::memcpy(bytes.data(), &value, 4); // little-endian machine order
        return bytes;
    }

private:
    const Entry *find(std::uint32_t code) const
    {
        if (code == SMC::code(u"#KEY") && m_state->countKey)
            return &*m_state->countKey;
        if (code == SMC::code(u"#KEY")) {
            const auto count = unsigned(m_state->keys.size());
            m_countEntry = {QStringLiteral("#KEY"), QStringLiteral("ui32"), bigEndian({0, 0, count >> 8, count & 0xff})};
            return &m_countEntry;
        }
        for (const Entry &entry : m_state->keys) {
            if (SMC::code(entry.name) == code)
                return &entry;
        }
        return nullptr;
    }
    static Record failure()
    {
        SMC::KeyData reply;
        reply.result = 132; // key not found
        return reply.encoded();
    }

    std::shared_ptr<State> m_state;
    mutable Entry m_countEntry;
};

} // namespace Orlicat
