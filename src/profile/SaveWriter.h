#pragma once
// Builds the bytes of a save file in memory: little-endian numbers and length-prefixed UTF-8
// strings. The profile is written whole into this buffer and then handed to the disk in one go,
// so a half-built file never reaches the data folder.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace game {

class SaveWriter {
public:
    void WriteInt32(std::int32_t value);
    // Copies the bit pattern, so NaN payloads and negative zero survive a round trip.
    void WriteFloat(float value);
    void WriteBool(bool value);
    // Byte count as a base-128 varint (lowest seven bits first), then the bytes themselves.
    void WriteString(std::string_view text);

    const std::vector<std::uint8_t>& bytes() const { return m_Bytes; }
    std::span<const std::uint8_t> span() const { return m_Bytes; }
    void Reserve(std::size_t size) { m_Bytes.reserve(size); }
    void Clear() { m_Bytes.clear(); }

private:
    std::vector<std::uint8_t> m_Bytes;
};

}  // namespace game
