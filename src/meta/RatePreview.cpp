/*
 * Start only switches the referenced popup on; without one it logs an error.
 */
#include "meta/RatePreview.h"

#include "platform/Log.h"

namespace game {

void RatePreview::Start() {
    if (platform::GameObject* shown = popup.get())
        shown->SetActive(true);
    else
        platform::Log::Error("The rating preview has no popup to show.");
}

}  // namespace game
