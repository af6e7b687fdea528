#pragma once
// The start-up screen's loader: fetches (when they are not on the device yet) and places the
// start props, shows how much must still be downloaded and how far loading has come, and makes the
// start button usable once every prop is in place.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/content/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

class SimpleAdressablesSpawn : public platform::Component {
public:
    std::vector<platform::AssetRef> ambientAndActors;
    platform::Ref<platform::Button> startButton;
    platform::Ref<platform::Text> startButtonText;
    platform::Ref<platform::GameObject> downloadingTextGO;
    platform::Ref<platform::GameObject> downloadingBackground;
    platform::Ref<platform::Slider> percentageCompleteSlider;
    platform::Ref<platform::Text> percentageText;
    std::vector<std::string> loadingTexts;

    platform::Ref<platform::Text> downloadingText;
    float percComplete = 0;
    float cumulativePercComplete = 0;
    int instantiated = 0;

    void Start() override;

    platform::Routine GetDownloadSize();
    platform::Routine SpawnStartProps();
    platform::Routine CompleteSetup();

    // "Downloading\n5.00 Mb\n of data\n\nplease wait..." for a pending size, else up to date.
    static std::string DownloadMessage(std::int64_t bytes);
};

}  // namespace game
