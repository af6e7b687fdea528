/*
 * Hashes a byte stream incrementally: Update gathers input in a 64-byte buffer, and each time that
 * fills, Block folds it into the eight-word state. Finish pads the message through the same Update
 * path and then writes the state out as bytes, so it has to come last. The hex helpers wrap that
 * sequence for text in memory or for a file read in chunks.
 */
#include "platform/Sha256.h"

#include <fstream>
#include <vector>

namespace platform {

namespace {
constexpr std::array<std::uint32_t, 64> k_Rounds = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Needs n from 1 to 31; with 0 the left shift would be by 32, which is undefined for a 32-bit
// value.
constexpr std::uint32_t Rotr(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
}  // namespace

Sha256::Sha256()
    : m_State{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::Block(const std::uint8_t* p) {
    std::array<std::uint32_t, 64> w{};
    // Words are read big-endian whatever the host's byte order: bytes 61 62 63 80 become
    // 0x61626380.
    for (int i = 0; i < 16; ++i)
        w[i] = (std::uint32_t(p[4 * i]) << 24) | (std::uint32_t(p[4 * i + 1]) << 16) |
               (std::uint32_t(p[4 * i + 2]) << 8) | std::uint32_t(p[4 * i + 3]);
    for (int i = 16; i < 64; ++i) {
        const std::uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const std::uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    // The rounds work on a copy because the state from before this block is added back at the end.
    auto v = m_State;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t s1 = Rotr(v[4], 6) ^ Rotr(v[4], 11) ^ Rotr(v[4], 25);
        const std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
        const std::uint32_t t1 = v[7] + s1 + ch + k_Rounds[i] + w[i];
        const std::uint32_t s0 = Rotr(v[0], 2) ^ Rotr(v[0], 13) ^ Rotr(v[0], 22);
        const std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
        // The new array is built in full from the old values before it is assigned, so no slot is
        // read after being overwritten.
        v = {t1 + s0 + maj, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
    }
    for (int i = 0; i < 8; ++i) m_State[i] += v[i];
}

void Sha256::Update(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    m_Length += size;
    while (size > 0) {
        // Given 100 bytes and an empty buffer, the first pass takes 64 and runs Block, the second
        // leaves 36 buffered.
        const std::size_t take = std::min(size, m_Buffer.size() - m_Buffered);
        std::copy(p, p + take, m_Buffer.begin() + static_cast<std::ptrdiff_t>(m_Buffered));
        m_Buffered += take;
        p += take;
        size -= take;
        // Emptying a full buffer at once keeps m_Buffered below 64 between passes, so the next
        // take is at least 1.
        if (m_Buffered == m_Buffer.size()) {
            Block(m_Buffer.data());
            m_Buffered = 0;
        }
    }
}

std::array<std::uint8_t, 32> Sha256::Finish() {
    // Read before padding, since the Update calls below also advance m_Length.
    const std::uint64_t bits = m_Length * 8;
    const std::uint8_t one = 0x80;
    Update(&one, 1);
    // Zeros run up to byte 56, leaving 8 for the length. A 3-byte message gets 52 zeros; a 60-byte
    // one spills into a second block.
    const std::uint8_t zero = 0;
    while (m_Buffered != 56) Update(&zero, 1);
    std::array<std::uint8_t, 8> length{};
    for (int i = 0; i < 8; ++i) length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
    // These 8 bytes complete the block, so the last Block call happens here.
    Update(length.data(), length.size());
    std::array<std::uint8_t, 32> out{};
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<std::uint8_t>(m_State[i] >> (24 - 8 * b));
    return out;
}

std::string Sha256::FinishHex() {
    static constexpr char k_Digits[] = "0123456789abcdef";
    std::string hex;
    for (const std::uint8_t byte : Finish()) {
        hex.push_back(k_Digits[byte >> 4]);
        hex.push_back(k_Digits[byte & 15]);
    }
    return hex;
}

std::string Sha256::HexOf(std::string_view text) {
    Sha256 h;
    h.Update(text);
    return h.FinishHex();
}

std::optional<std::string> Sha256::HexOfFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Sha256 h;
    std::vector<char> chunk(64 * 1024);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        h.Update(chunk.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end also sets the fail bit, so only bad() tells a read error from a normal
    // finish.
    if (in.bad()) return std::nullopt;
    return h.FinishHex();
}

}  // namespace platform
