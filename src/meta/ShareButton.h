#pragma once
// The game-over screen's share button: a picture of the screen and a boast about the best score go
// to the share sheet, and the picture counts toward the screenshot missions.
#include <string>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace game {

class TrackManager;

class ShareButton : public platform::Component {
public:
    static constexpr const char* k_FileName = "shared img.png";
    static constexpr const char* k_Subject = "Crumblewick";

    // Left unset, the game scene's run controller.
    platform::Ref<TrackManager> trackManager;
    std::string shareMessage;

    void ClickAndShareButton();

    int score() const { return m_score; }
    static std::string MessageFor(int score);

private:
    // Waits for the end of the frame so the picture shows the screen fully drawn.
    platform::Routine TakeScreenshotAndShare();
    bool WriteScreenshot(const std::string& path) const;
    void CountScreenshot();

    int m_score = 0;
};

}  // namespace game
