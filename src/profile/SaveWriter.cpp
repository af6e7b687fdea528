/*
 * Appends each value to one growing buffer in the layout SaveReader decodes, so a change to either
 * encoding must be made on both sides.
 */
#include "profile/SaveWriter.h"

#include <bit>
#include <cstring>

namespace game {

void SaveWriter::WriteInt32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    // Lowest byte first: 513 becomes 01 02 00 00.
    for (int shift = 0; shift < 32; shift += 8) m_Bytes.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void SaveWriter::WriteFloat(float value) { WriteInt32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value))); }

void SaveWriter::WriteBool(bool value) { m_Bytes.push_back(value ? 1 : 0); }

void SaveWriter::WriteString(std::string_view text) {
    std::uint64_t length = text.size();
    // The body runs at least once, so empty text still writes a zero length byte. A length of 300
    // becomes AC 02.
    do {
        auto group = static_cast<std::uint8_t>(length & 0x7F);
        length >>= 7;
        if (length != 0) group |= 0x80;
        m_Bytes.push_back(group);
    } while (length != 0);
    const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
    m_Bytes.insert(m_Bytes.end(), first, first + text.size());
}

}  // namespace game
