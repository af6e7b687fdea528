/*
 * Reads the profile at start-up and closes the agreement popup if it was accepted earlier;
 * Accepted records and saves the consent, Refuse quits.
 */
#include "flow/LicenceDisplayer.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/assets/SceneManager.h"
#include "profile/PlayerData.h"

namespace game {

void LicenceDisplayer::Start() {
    // The start-up scene is where the profile is first read.
    PlayerData::Create();
    const PlayerData* data = PlayerData::instance();
    // Without a profile the popup stays open, as if nothing had been accepted yet.
    if (data && data->licenceAccepted) Close();
}

void LicenceDisplayer::Accepted() {
    PlayerData* data = PlayerData::instance();
    if (!data) {
        platform::Log::Error("The agreement was accepted before the profile was read; it is asked again next start.");
        Close();
        return;
    }
    data->licenceAccepted = true;
    data->Save();
    Close();
}

void LicenceDisplayer::Refuse() { platform::SceneManager::Quit(); }

void LicenceDisplayer::Close() { gameObject().SetActive(false); }

}  // namespace game
