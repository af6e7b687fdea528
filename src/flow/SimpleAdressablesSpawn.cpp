/*
 * Runs two routines side by side from Start: one polls how many bytes are still to be fetched and
 * shows them, the other loads the props one after another and places each at this object's
 * position and rotation. Both write percComplete, while cumulativePercComplete and instantiated
 * belong to the prop routine. When the last prop is placed, CompleteSetup enables the start button
 * and clears the loading display.
 */
#include "flow/SimpleAdressablesSpawn.h"

#include <cstdio>

#include "platform/Instantiate.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/assets/Assets.h"

namespace game {

using platform::Assets;
using platform::AsyncOperation;
using platform::Log;

// Megabytes here are 1048576 bytes, so 5242880 bytes read as "5.00 Mb". Zero or a negative size
// means nothing is pending.
std::string SimpleAdressablesSpawn::DownloadMessage(std::int64_t bytes) {
    if (bytes <= 0) return "game is\nup to date";
    char size[32];
    std::snprintf(size, sizeof size, "%.2f", static_cast<double>(bytes) / 1048576.0);
    return std::string("Downloading\n").append(size).append(" Mb\n of data\n\nplease wait...");
}

void SimpleAdressablesSpawn::Start() {
    if (downloadingTextGO) downloadingText = downloadingTextGO->GetComponent<platform::Text>();
    StartRoutine(GetDownloadSize());
    StartRoutine(SpawnStartProps());
    if (startButton) startButton->interactable = false;
    // An empty list is skipped, since its last index would be -1; the button then keeps its text.
    if (startButtonText && !loadingTexts.empty()) {
        const int pick = platform::Random::Shared().Range(0, static_cast<int>(loadingTexts.size()) - 1);
        startButtonText->text = loadingTexts[static_cast<std::size_t>(pick)];
    }
}

platform::Routine SimpleAdressablesSpawn::GetDownloadSize() {
    // The size shrinks as SpawnStartProps fetches the props, so it is asked again until nothing
    // is left to fetch.
    for (;;) {
        const AsyncOperation size = Assets::GetDownloadSizeAsync(ambientAndActors);
        co_await size.Wait();
        percComplete = size.percentComplete();
        const std::int64_t bytes = size.downloadSize();
        Log::Info(std::string("download size is ").append(std::to_string(bytes)));
        if (downloadingText) downloadingText->text = DownloadMessage(bytes);
        // Released only after the percentage and byte count have been read from it; each round of
        // the loop asks with a new operation.
        Assets::Release(size);
        if (bytes <= 0) co_return;
        co_await platform::WaitForSeconds(5);
    }
}

platform::Routine SimpleAdressablesSpawn::SpawnStartProps() {
    // Used as a divisor below only inside the loop, which does not run for an empty list, so it is
    // not zero there.
    const int count = static_cast<int>(ambientAndActors.size());
    for (const auto& prop : ambientAndActors) {
        const AsyncOperation load = Assets::LoadAssetAsync(prop);
        percComplete = load.percentComplete();
        while (!load.isDone()) {
            if (percentageCompleteSlider) percentageCompleteSlider->SetValue(percComplete);
            if (percentageText) {
                // With four props, two of them done and the third half loaded, this is 50 + 0.5 *
                // 100 / 4 = 62.5, shown as "62 %".
                const float shown = cumulativePercComplete + percComplete * 100.0f / static_cast<float>(count);
                // Whole percents: a load already under way when asked would read "66.3333 %".
                char text[32];
                std::snprintf(text, sizeof text, "%d %%", static_cast<int>(shown));
                percentageText->text = text;
            }
            co_await platform::NextFrame();
        }
        // The division is between integers: three props add 33 each and end at 99, which is why
        // CompleteSetup writes the final 100 itself.
        cumulativePercComplete += static_cast<float>(100 / count);
        const platform::GameObject* loaded = load.gameObject();
        if (!loaded) {
            Log::Warning(Log::Format("Unable to load start item: {0}.", prop.key));
            // One failed load ends the routine, so the count is not reached and CompleteSetup does
            // not start.
            co_return;
        }
        platform::Instantiate(*loaded, transform().position(), transform().rotation());
        ++instantiated;
        if (instantiated == count) StartRoutine(CompleteSetup());
    }
}

platform::Routine SimpleAdressablesSpawn::CompleteSetup() {
    if (startButton) startButton->interactable = true;
    if (startButtonText) startButtonText->text = "START";
    Log::Info(std::string("downloaded (if necessary) and istantiated start assets in ")
                  .append(std::to_string(platform::Time::realtimeSinceStartup()))
                  .append(" s"));
    if (downloadingTextGO) downloadingTextGO->SetActive(false);
    if (downloadingBackground) downloadingBackground->SetActive(false);
    if (percentageCompleteSlider) percentageCompleteSlider->SetValue(1);
    if (percentageText) percentageText->text = "100 %";
    // Leaves the full slider on screen for a moment before it is hidden.
    co_await platform::WaitForSeconds(0.2f);
    if (percentageCompleteSlider) percentageCompleteSlider->gameObject().SetActive(false);
}

}  // namespace game
