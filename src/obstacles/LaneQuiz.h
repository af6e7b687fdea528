#pragma once
// An arithmetic gate across the track: a board shows a sum, each lane carries one answer, and
// only the lane with the right answer is open; walls close the other two. The sum is made up
// when the piece is created. When something comes close in front of it, the gate opens once.
//
// The piece is placed by the template's own obstacle (it spans the lanes); its walls are
// obstacle colliders, so a wrong lane costs a life like any other obstacle.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Hash.h"
#include "platform/Object.h"

namespace platform {
class Animator;
class GameObject;
class Random;
class TextMesh;
}  // namespace platform

namespace game {

class LaneQuiz : public platform::Component {
public:
    static constexpr int k_LaneCount = 3;
    static constexpr int k_WrongAnswerCount = 2;
    static constexpr int k_PickupLayer = 8;
    static constexpr std::uint32_t s_RunHash = platform::NameHash("Run");
    // How far the open lane's door swings once the gate has opened, in degrees.
    static constexpr float k_DoorOpenAngle = 105;

    platform::Ref<platform::TextMesh> Question;
    std::vector<platform::Ref<platform::TextMesh>> Answers;
    std::vector<platform::Ref<platform::GameObject>> walls;
    platform::Ref<platform::Animator> animator;
    platform::Ref<platform::GameObject> raySpawn;
    float rayLength = 5;
    int CorrectAnswerSlot = 0;
    float solution = 0;
    std::vector<float> wrongAnswers = std::vector<float>(k_WrongAnswerCount, 0.0f);
    std::string questionText;
    bool opening = false;
    // Visual only: one door per lane, hinged on its left edge. The open lane's door follows the
    // opening animation, so the player sees the way through swing open.
    std::vector<platform::Ref<platform::GameObject>> doors;

    // A question with its answers: what the creation of a piece draws.
    struct Sum {
        float solution = 0;
        std::string questionText;
        float wrongAnswers[k_WrongAnswerCount] = {0, 0};
    };
    // Draws the operation, the operands and both wrong answers from `random`.
    static Sum MakeSum(platform::Random& random);
    // Shortest decimal form: "12", "-3".
    static std::string NumberText(float value);

    // Makes up a new question, chooses the open lane and shows both on the labels and walls.
    void MakeQuestion(platform::Random& random);
    // The lane index (0..2) the donut can pass through; the same as CorrectAnswerSlot.
    int openLane() const { return CorrectAnswerSlot; }

protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

private:
    void ShowQuestion();
    bool RayHits() const;
    void SwingOpenDoor();

    // The ray's last answer, so the log notes changes instead of repeating a line every frame.
    int m_LastRay = -1;
    bool m_DoorOpen = false;
};

}  // namespace game
