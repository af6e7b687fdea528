// Saves the profile of a data folder over and over, the way the menu's purchases, upgrades, login
// treats and energy bakes change and save it, until it is killed or has done --count saves. The
// crash harness (scripts/killsave) kills it at random moments and checks the file it leaves. It
// saves in the background, as the game does, so the kills also land while the writer thread has
// a write in hand and newer states waiting.
//   cw_save_stress --data-dir DIR [--kind purchase|upgrade|login|bake|mixed] [--count N] [--seed S]
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>

#include "missions/MissionFactory.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "profile/PlayerData.h"

namespace {
using game::PlayerData;

enum class Kind { Purchase, Upgrade, Login, Bake, Mixed };

bool ParseKind(std::string_view text, Kind& kind) {
    if (text == "purchase") kind = Kind::Purchase;
    else if (text == "upgrade") kind = Kind::Upgrade;
    else if (text == "login") kind = Kind::Login;
    else if (text == "bake") kind = Kind::Bake;
    else if (text == "mixed") kind = Kind::Mixed;
    else return false;
    return true;
}

// The shop pays, then records the power-up (a save), then saves again.
void Purchase(PlayerData& p, std::mt19937& rng) {
    p.coins += 100;
    p.coins -= 60;
    p.Add(static_cast<game::ConsumableType>(1 + static_cast<int>(rng() % 6)));
    p.Save();
}

void Upgrade(PlayerData& p, std::mt19937& rng) {
    const std::string key = std::string("Magnet:").append(std::to_string(rng() % 3));
    p.coins += 7;
    p.upgradedTimes += 1;
    p.propertyDatabase[key] += 1;
    p.Save();
}

void Login(PlayerData& p, std::mt19937& rng) {
    p.loggedToday = !p.loggedToday;
    p.coins += 50;
    p.premiumCandy += static_cast<int>(rng() % 2);
    p.consecutiveLoginDays += 1;
    p.dayOfLastLogin = (p.dayOfLastLogin + 1) % 366;
    p.weekDayOflastLogin = p.dayOfLastLogin % 2 == 0 ? "Monday" : "Tuesday";
    p.Save();
}

void Bake(PlayerData& p, std::mt19937& rng) {
    p.avaiableDonuts = (p.avaiableDonuts + 1) % 11;
    p.partialBakeTime = static_cast<int>(rng() % 300);
    p.savedSystemTime = std::to_string(638000000000000000LL + static_cast<long long>(rng()));
    p.Save();
}

void Step(Kind kind, PlayerData& p, std::mt19937& rng) {
    switch (kind == Kind::Mixed ? static_cast<Kind>(rng() % 4) : kind) {
        case Kind::Purchase: Purchase(p, rng); break;
        case Kind::Upgrade: Upgrade(p, rng); break;
        case Kind::Login: Login(p, rng); break;
        case Kind::Bake:
        case Kind::Mixed: Bake(p, rng); break;
    }
}

int Usage() {
    std::fprintf(stderr, "usage: cw_save_stress --data-dir DIR [--kind purchase|upgrade|login|bake|mixed] "
                         "[--count N] [--seed S]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    Kind kind = Kind::Mixed;
    long count = -1;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        const char* value = argv[i + 1];
        if (option == "--data-dir") dataDir = value;
        else if (option == "--kind" && ParseKind(value, kind)) continue;
        else if (option == "--count") count = std::strtol(value, nullptr, 10);
        else if (option == "--seed") seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        else return Usage();
    }
    if (dataDir.empty() || argc % 2 == 0) return Usage();
    std::string error;
    if (!platform::Files::SetDataDir(dataDir, &error)) {
        std::fprintf(stderr, "cw_save_stress: %s\n", error.c_str());
        return 1;
    }
    game::RegisterMissionKinds();
    PlayerData::SetSaveInBackground(true);
    PlayerData::Create();
    PlayerData* profile = PlayerData::instance();
    if (!profile || profile->otherInstanceHoldsProfile()) return 1;
    std::mt19937 rng(seed);
    for (long done = 0; count < 0 || done < count; ++done) Step(kind, *profile, rng);
    return profile->Flush() ? 0 : 1;
}
