// Feeds arbitrary device event sequences (touches, a mouse drag, direction keys) through the
// desktop's finger mapping and the engine's touch input into the donut's swipe reading, frame by
// frame. Beyond "never crash" (the sanitizers watch that), the donut must stay on one of the three
// lanes at a finite place, never jump and slide at once, and the touch list must stay within the
// fingers the mapping can produce.
//
// The encoding (fuzz/make_swipe_seeds.py writes the seeds in it):
//   header, 8 bytes: window width and height, drawable width and height, each little-endian uint16
//   then records of an opcode byte, an argument byte (finger or key id) and, for pointer events,
//   two little-endian int16 coordinates:
//     op & 7: 0 touch down, 1 touch move, 2 touch up, 3 touch cancelled (coordinates / 16384 of the
//             window), 4 mouse (op >> 3 & 3: down, move, up; coordinates / 8 in window points),
//             5 key down (direction op >> 3 & 3, repeat op >> 5 & 1), 6 key up, 7 end of frame
//             (op >> 3 also cancels everything first when odd, as losing focus does)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "character/Character.h"
#include "character/CharacterCollider.h"
#include "character/CharacterInputController.h"
#include "character/CharacterRunTypes.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/SwipeSynthesizer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "track/TrackManager.h"

namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 30.0f;
// Far more frames than any seed needs; keeps one input's run short.
constexpr int kMaxFrames = 4096;
// Touches, the mouse finger and the key finger.
constexpr int kMaxFingers = SwipeSynthesizer::kMaxTouches + 2;

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Size(size) {}
    bool empty() const { return m_Pos >= m_Size; }
    std::uint8_t Byte() { return m_Pos < m_Size ? m_Data[m_Pos++] : 0; }
    std::uint16_t U16() {
        const std::uint16_t lo = Byte();
        return static_cast<std::uint16_t>(lo | (Byte() << 8));
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Pos = 0;
};

// The donut as the run scene holds it: a controller on the player, the collision body and the
// model below, a run controller that holds still while the fuzzer moves its distance.
struct Rig {
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    game::TrackManager* track = nullptr;
    game::CharacterInputController* controller = nullptr;
    game::CharacterCollider* body = nullptr;

    Rig() {
        track = scene->CreateObject("Track")->AddComponent<game::TrackManager>();
        track->SetEnabled(false);
        track->minSpeed = 5;
        track->maxSpeed = 10;
        track->m_Speed = 5;
        track->m_IsMoving = true;

        GameObject* player = scene->CreateObject("Player");
        controller = player->AddComponent<game::CharacterInputController>();
        player->AddComponent<AudioSource>();
        GameObject* slot = scene->CreateObject("CharacterSlot", &player->transform());
        auto* box = slot->AddComponent<BoxCollider>();
        box->SetSize({1, 2, 1});
        box->SetCenter({0, 1, 0});
        box->SetIsTrigger(true);
        slot->AddComponent<Rigidbody>()->isKinematic = true;
        slot->AddComponent<AudioSource>();
        body = slot->AddComponent<game::CharacterCollider>();
        body->controller = controller;
        GameObject* model = scene->CreateObject("Donut", &slot->transform());
        auto* character = model->AddComponent<game::Character>();

        controller->trackManager = track;
        controller->characterCollider = body;
        controller->character = character;
    }

    // What the game does between runs; every input starts from it.
    void NewRun() {
        track->m_TotalWorldDistance = 0;
        controller->Init();
        controller->Begin();
        controller->StartRunning();
    }

    void Frame() {
        track->m_TotalWorldDistance += track->m_Speed * kFrame;
        scene->Tick(kFrame);
        Check();
    }

    void Check() const {
        if (controller->m_CurrentLane < 0 || controller->m_CurrentLane > 2) __builtin_trap();
        if (controller->isJumping() && controller->isSliding()) __builtin_trap();
        const Vector3 p = body->transform().localPosition();
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) __builtin_trap();
        if (Input::touchCount() > kMaxFingers) __builtin_trap();
    }
};

void Apply(Reader& in, SwipeSynthesizer& synth, Rig& rig, int& frames) {
    const std::uint8_t op = in.Byte();
    const std::uint8_t arg = in.Byte();
    const int kind = op & 7;
    const int sub = (op >> 3) & 3;
    if (kind <= 4) {
        const float x = in.I16();
        const float y = in.I16();
        // Device finger ids are 64-bit and may be anything; a signed byte reaches both ends.
        const std::int64_t finger = static_cast<std::int8_t>(arg);
        const float nx = x / 16384.0f, ny = y / 16384.0f;
        switch (kind) {
            case 0: synth.TouchDown(finger, nx, ny); break;
            case 1: synth.TouchMove(finger, nx, ny); break;
            case 2: synth.TouchUp(finger, nx, ny); break;
            case 3: synth.TouchUp(finger, nx, ny, true); break;
            default:
                if (sub == 0) synth.MouseDown(x / 8, y / 8);
                else if (sub == 1) synth.MouseMove(x / 8, y / 8);
                else synth.MouseUp(x / 8, y / 8);
        }
        return;
    }
    if (kind == 5) {
        synth.KeyDown(arg, static_cast<SwipeDirection>(sub), ((op >> 5) & 1) != 0);
        return;
    }
    if (kind == 6) {
        synth.KeyUp(arg);
        return;
    }
    if ((op >> 3) & 1) synth.CancelAll();
    synth.EmitFrame();
    rig.Frame();
    ++frames;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetConsoleEnabled(false);
    game::RegisterCharacterRunTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    Input::Reset();
    Input::SetScreenSize(1080, 1920);
    SwipeSynthesizer synth;
    const int ww = in.U16(), wh = in.U16(), dw = in.U16(), dh = in.U16();
    synth.SetScreen(ww, wh, dw, dh);

    // One rig for every input: a new scene would set up a physics world each time, which costs
    // more than the reading under test.
    static Rig& rig = *new Rig;  // never destroyed: it would go after the tables it needs
    rig.NewRun();
    int frames = 0;
    while (!in.empty() && frames < kMaxFrames) Apply(in, synth, rig, frames);
    // Let whatever is still queued or playing land.
    for (int i = 0; i < 8; ++i) {
        synth.EmitFrame();
        rig.Frame();
    }
    Input::Reset();
    return 0;
}
