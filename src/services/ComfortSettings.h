#pragma once
// The comfort choices of this device's player: "Reduce motion" (the track stays straight and level,
// no camera shake) and "High contrast" (obstacles and the quiz's walls in a palette that stays
// distinct for colour-blind players). They are kept in a small text file beside the save, not in
// it, so the save format stays as it is; a change applies at once and is written straight away.
// The world curver, the camera and the obstacles ask the queries below whenever they draw.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace game {

struct ComfortValues {
    bool reduceMotion = false;
    bool highContrast = false;
    bool operator==(const ComfortValues&) const = default;
};

class ComfortSettings {
public:
    static constexpr const char* k_FileName = "comfort_settings.txt";
    // A real file is a few dozen bytes; anything bigger is not ours and is not read.
    static constexpr std::uintmax_t k_MaxFileBytes = 4096;

    // Read from the file on first use (after a Reset, from the data folder of that moment).
    static bool reduceMotion() { return Current().reduceMotion; }
    static bool highContrast() { return Current().highContrast; }
    static const ComfortValues& values() { return Current(); }
    // Goes up whenever the values may have changed (a setter that changed one, a load, a reset), so
    // whatever applies them to the world can skip its work while the number it last saw still holds.
    static std::uint64_t generation();

    // Apply at once and write the file. False (with an error in the log) when it could not be written;
    // the choice still holds for this session.
    static bool SetReduceMotion(bool on);
    static bool SetHighContrast(bool on);

    // Reads the file into the current values. A missing file gives the defaults; a damaged one
    // gives the defaults for whatever it does not say clearly, with a warning, and is replaced at the
    // next change. False only for a file that exists and could not be used at all.
    static bool Load();
    static bool Save();
    static std::filesystem::path FilePath();

    // The file's text, and its reader: one "name=true|false" per line, '#' starts a comment, unknown
    // names are passed over (a newer game may add some). Returns the number of lines it could not
    // understand.
    static std::string ToText(const ComfortValues& values);
    static int FromText(std::string_view text, ComfortValues& into);

    // Tests: forget the values so the next query reads the file again.
    static void ResetForTests();

private:
    static const ComfortValues& Current();
};

}  // namespace game
