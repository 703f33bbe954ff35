#pragma once

#include <QByteArray>

namespace Orlicat::TestNet {

// An IPv4 header of `length` bytes (a multiple of four), zero but for its
// version and length: what a raw socket puts before each ICMP message.
inline QByteArray ipv4Header(int length)
{
    QByteArray header(length, '\0');
    header[0] = char(0x40 | (length / 4));
    return header;
}

} // namespace Orlicat::TestNet
