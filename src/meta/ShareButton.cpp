/*
 * A tap fixes the score and the message, then starts a routine that waits for the drawn frame,
 * writes the screen as a PNG into the cache folder, hands its path to the share sheet and counts
 * the screenshot. A failed capture or write is logged and ends the routine, so a picture that was
 * not written is neither shared nor counted.
 */
#include "meta/ShareButton.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/render/ScreenCapture.h"
#include "platform/render/Texture2D.h"
#include "platform/services/ShareSheet.h"
#include "profile/PlayerData.h"
#include "track/TrackManager.h"

namespace game {

using platform::Log;

std::string ShareButton::MessageFor(int score) {
    return std::string("I scored ").append(std::to_string(score)).append("!!! Can you beat my score? Crumblewick awaits...");
}

void ShareButton::ClickAndShareButton() {
    const PlayerData* profile = PlayerData::instance();
    if (!profile) {
        Log::Error("Nothing can be shared: there is no player profile.");
        return;
    }
    // No score to boast about yet: the button stays quiet rather than share a zero.
    if (profile->highscores.empty()) return;
    // The first entry is taken as the best score, which relies on the list being kept with the
    // highest first.
    m_score = profile->highscores.front().score;
    shareMessage = MessageFor(m_score);
    StartRoutine(TakeScreenshotAndShare());
}

platform::Routine ShareButton::TakeScreenshotAndShare() {
    co_await platform::WaitForEndOfFrame();

    const std::filesystem::path& cache = platform::Files::CacheDir();
    if (cache.empty()) {
        Log::Error("The screenshot can't be shared: there is no cache folder.");
        co_return;
    }
    // The name is fixed, so a new picture takes the place of the last one and the cache does not
    // fill up.
    const std::string path = (cache / k_FileName).string();
    if (!WriteScreenshot(path)) co_return;

    platform::ShareSheet::Share(path, k_Subject, shareMessage, [](std::string_view result, std::string_view target) {
        Log::Info(std::string("Share result: ").append(result).append(", selected app: ").append(target));
    });
    // The mission counts the picture whatever the player does with the sheet.
    CountScreenshot();
}

bool ShareButton::WriteScreenshot(const std::string& path) const {
    platform::Texture2D image;
    if (!platform::ScreenCapture::CaptureWholeScreen(image)) {
        Log::Warning("The screen can't be captured here (no window shows it), so nothing is shared.");
        return false;
    }
    const std::vector<std::uint8_t> png = image.EncodeToPNG(false);
    // No bytes means the encoder failed. The text is set here because the write, which would
    // otherwise supply the error, is then skipped.
    std::string error = png.empty() ? "PNG encoding failed" : "";
    if (png.empty() || !platform::Files::WriteAtomic(path, png, &error)) {
        Log::Error(Log::Format("The screenshot {0} was not written: {1}", path, error));
        return false;
    }
    return true;
}

void ShareButton::CountScreenshot() {
    TrackManager* manager = trackManager.get();
    if (!manager) manager = TrackManager::instance();
    if (!manager) {
        Log::Warning("The screenshot is not counted: there is no run controller.");
        return;
    }
    // Raised before the missions are updated, because they are handed the manager and must find
    // the new count. Without a profile the count still goes up.
    ++manager->screenShotsTaken;
    if (PlayerData* profile = PlayerData::instance()) profile->UpdateMissions(*manager);
}

}  // namespace game
