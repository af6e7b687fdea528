#include "meta/OpenURL.h"

#include "platform/Log.h"
#include "platform/services/Application.h"

namespace game {

void OpenURL::OpenURLOnClick() {
    // The opener itself refuses malformed addresses and only hands http(s) to the system.
    if (websiteAddress.empty()) {
        platform::Log::Warning("This link button has no web address to open.");
        return;
    }
    platform::Application::OpenURL(websiteAddress);
}

}  // namespace game
