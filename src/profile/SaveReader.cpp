/*
 * Decodes numbers, flags, text and list counts from a byte span, moving one shared position
 * forward. The reads check the bytes left through Need before touching the span, and a failed
 * check goes to Fail, which records the reason and moves the position to the end. Callers must
 * read in the order the data was written, since the bytes carry no type marks that this code could
 * check.
 */
#include "profile/SaveReader.h"

#include <bit>

#include "platform/Log.h"

namespace game {

// Compares against the bytes left instead of adding count to the position, so a huge count cannot
// wrap round and pass. A reader that has already failed returns false even for a count of zero.
bool SaveReader::Need(std::size_t count, std::string_view what) {
    if (!ok()) return false;
    if (count <= remaining()) return true;
    Fail(platform::Log::Format("the file ends at byte {0} inside {1} ({2} bytes needed, {3} left)", m_Bytes.size(),
                               what, count, remaining()));
    return false;
}

// The reason must not be empty, because ok() tests for an empty error text.
void SaveReader::Fail(std::string reason) {
    if (!ok()) return;
    m_Error = std::move(reason);
    // Nothing after the first fault is trustworthy; park at the end so every later read fails too.
    m_Position = m_Bytes.size();
}

std::int32_t SaveReader::ReadInt32() {
    if (!Need(4, "a number")) return 0;
    std::uint32_t bits = 0;
    // The lowest byte comes first: 01 02 00 00 gives 1 + 2 * 256 = 513. Widening to unsigned
    // before the shift keeps the top byte out of the sign bit of an int.
    for (int i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(m_Bytes[m_Position + i]) << (8 * i);
    m_Position += 4;
    return static_cast<std::int32_t>(bits);
}

// A failed read yields zero bits, which is 0.0f.
float SaveReader::ReadFloat() { return std::bit_cast<float>(static_cast<std::uint32_t>(ReadInt32())); }

bool SaveReader::ReadBool() {
    if (!Need(1, "a flag")) return false;
    return m_Bytes[m_Position++] != 0;
}

std::string SaveReader::ReadString() {
    const std::size_t start = m_Position;
    // At most five groups: the writer never produces a length beyond 31 bits.
    std::uint64_t length = 0;
    // Each byte adds seven bits, and its top bit says another follows: AC 02 gives 44 + (2 << 7) =
    // 300. Five groups can carry 35 bits, hence the 64-bit total.
    for (int group = 0;; ++group) {
        if (!Need(1, "a text length")) return {};
        const std::uint8_t byte = m_Bytes[m_Position++];
        length |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * group);
        if ((byte & 0x80) == 0) break;
        if (group == 4) {
            Fail(platform::Log::Format("the text length at byte {0} runs past five bytes", start));
            return {};
        }
    }
    // Tested before the length is narrowed to size_t and before the string is allocated.
    if (length > remaining()) {
        Fail(platform::Log::Format("the text at byte {0} claims {1} bytes but only {2} are left", start, length,
                                   remaining()));
        return {};
    }
    const auto size = static_cast<std::size_t>(length);
    std::string text(reinterpret_cast<const char*>(m_Bytes.data() + m_Position), size);
    if (!IsValidUtf8(text)) {
        Fail(platform::Log::Format("the text at byte {0} is not valid UTF-8", start));
        return {};
    }
    m_Position += size;
    return text;
}

// With 40 bytes left after the count and items of at least 4 bytes, 10 passes and 11 fails. The
// start is taken before the read so that messages point at the count itself.
std::int32_t SaveReader::ReadCount(std::size_t minItemBytes, std::string_view what) {
    const std::size_t start = m_Position;
    const std::int32_t count = ReadInt32();
    if (!ok()) return 0;
    if (count < 0) {
        Fail(platform::Log::Format("the {0} count at byte {1} is negative ({2})", what, start, count));
        return 0;
    }
    // minItemBytes is at least 1 for every list in the format, so this division is safe and the
    // comparison cannot overflow.
    const std::size_t limit = minItemBytes == 0 ? remaining() : remaining() / minItemBytes;
    if (static_cast<std::size_t>(count) > limit) {
        Fail(platform::Log::Format("the {0} count at byte {1} is {2}, more than the {3} bytes left can hold", what,
                                   start, count, remaining()));
        return 0;
    }
    return count;
}

void SaveReader::Skip(std::size_t count) {
    if (Need(count, "a skipped record")) m_Position += count;
}

bool SaveReader::IsValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t code = 0;
        std::uint32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // The sequence needs extra + 1 bytes including the lead, so the continuation loop stays
        // inside the text.
        if (static_cast<std::size_t>(end - p) <= extra) return false;
        for (std::size_t i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A9 becomes (3 << 6) | 0x29 = 0xE9. C0 80
            // decodes to 0, below the two-byte minimum of 0x80, and is refused.
            code = (code << 6) | (p[i] & 0x3F);
        }
        // Overlong forms, UTF-16 surrogates and values past Unicode are not text.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        p += extra + 1;
    }
    return true;
}

}  // namespace game
