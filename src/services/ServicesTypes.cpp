#include "services/ServicesTypes.h"

#include "platform/content/Reflection.h"
#include "services/ADSupport.h"
#include "services/AdPopup.h"
#include "services/AssignOutputChannel.h"
#include "services/CountdownSound.h"
#include "services/GameServices.h"
#include "services/RandomAudioSource.h"
#include "services/SettingsTypes.h"

namespace game {

using platform::TypeRegistry;

void RegisterServicesTypes() {
    TypeRegistry::Register<GameServices>("GameServices");
    // The shared draw `f` is made when the component is created, never read from content.
    TypeRegistry::Register<ADSupport>("ADSupport")
        .Field("unitAdPercentage", &ADSupport::unitAdPercentage)
        .Field("oneNetworkSession", &ADSupport::oneNetworkSession)
        .Field("testADMode", &ADSupport::testADMode);
    // The game id and the ad unit id are build settings (AdSettings.h), not content.
    TypeRegistry::Register<AdPopup>("AdPopup")
        .Field("placementId", &AdPopup::placementId)
        .Field("testMode", &AdPopup::testMode);
    RegisterSettingsTypes();
    TypeRegistry::Register<AssignOutputChannel>("AssignOutputChannel")
        .Field("mixerGroup", &AssignOutputChannel::mixerGroup);
    TypeRegistry::Register<CountdownSound>("CountdownSound");
    TypeRegistry::Register<RandomAudioSource>("RandomAudioSource")
        .Field("audioClips", &RandomAudioSource::audioClips)
        .Field("m_PitchRange", &RandomAudioSource::m_PitchRange)
        .Field("audioSource", &RandomAudioSource::audioSource);
}

}  // namespace game
