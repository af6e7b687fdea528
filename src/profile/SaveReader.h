#pragma once
// Reads the bytes of a save file. Every read is checked against the bytes left; the first failure
// sticks (later reads return defaults and keep the first reason), so a parser can read a whole
// group and test `ok()` once. Nothing here allocates more than the input could hold.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace game {

class SaveReader {
public:
    explicit SaveReader(std::span<const std::uint8_t> bytes) : m_Bytes(bytes) {}

    std::int32_t ReadInt32();
    float ReadFloat();
    // Any non-zero byte reads as true.
    bool ReadBool();
    // Rejects a length longer than the bytes left and text that is not valid UTF-8.
    std::string ReadString();
    // A list or map count. `minItemBytes` is the smallest an item can be on disk; a count that
    // could not fit in the bytes left, or a negative one, fails here before anyone reserves room.
    std::int32_t ReadCount(std::size_t minItemBytes, std::string_view what);
    void Skip(std::size_t count);

    // Marks the input as unreadable for a reason the reader cannot see (a duplicate key, say).
    void Fail(std::string reason);

    bool ok() const { return m_Error.empty(); }
    const std::string& error() const { return m_Error; }
    std::size_t position() const { return m_Position; }
    std::size_t remaining() const { return m_Bytes.size() - m_Position; }

    static bool IsValidUtf8(std::string_view text);

private:
    bool Need(std::size_t count, std::string_view what);

    std::span<const std::uint8_t> m_Bytes;
    std::size_t m_Position = 0;
    std::string m_Error;
};

}  // namespace game
