#pragma once
// SHA-256 (FIPS 180-4), for checking downloaded content against the digest its manifest lists.
// Incremental, so a large file is hashed in chunks without holding it whole.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Sha256 {
public:
    Sha256();
    void Update(const void* data, std::size_t size);
    void Update(std::string_view text) { Update(text.data(), text.size()); }
    // The digest; the hasher is spent afterwards.
    std::array<std::uint8_t, 32> Finish();
    // Lower-case hex of the digest.
    std::string FinishHex();

    static std::string HexOf(std::string_view text);
    // The file's digest in lower-case hex, or nothing when it cannot be read.
    static std::optional<std::string> HexOfFile(const std::filesystem::path& file);

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> m_State{};
    std::array<std::uint8_t, 64> m_Buffer{};
    std::size_t m_Buffered = 0;
    std::uint64_t m_Length = 0;
};

}  // namespace platform
