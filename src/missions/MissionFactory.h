#pragma once
// The mission factory: which class makes each mission kind. The profile draws and loads missions
// through MissionBase::GetNewMissionFromType, which reaches this once it is registered.
#include <memory>

#include "profile/MissionBase.h"

namespace game {

// A fresh mission of the kind class for values 0 to 15, or null for MAX and any other value.
std::shared_ptr<MissionBase> NewMissionOfKind(MissionBase::MissionType type);

// Hands NewMissionOfKind to the profile. Every program that reads, draws or writes missions calls
// this once before the profile does (the game at start-up, the save tools, tests, benchmarks).
void RegisterMissionKinds();

}  // namespace game
