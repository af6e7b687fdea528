/*
 * Makes up a sum, spreads its three answers over the lanes and opens the gate once a ray meets
 * something. Awake draws the sum and the open lane through MakeQuestion, and ShowQuestion then
 * sets the labels and walls from the stored fields. Update casts the ray and sets `opening` on the
 * first hit, which also fires the animator's trigger. From then on LateUpdate turns the open
 * lane's door until SwingOpenDoor reports it fully open. The passable lane is settled by the walls
 * from the start; the door is only for show.
 */
#include "obstacles/LaneQuiz.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/animation/Animator.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/TextMesh.h"
#include "track/TrackManager.h"

namespace game {

using platform::Log;

namespace {

// Animator states the door follows, compared by hash with the current state's short name.
constexpr std::uint32_t kOpeningHash = platform::NameHash("Opening");
constexpr std::uint32_t kOpenHash = platform::NameHash("Open");

std::string Operand(int value) { return std::to_string(value); }

// −1 takes the offset away, 0 adds it.
bool DrawMinus(platform::Random& random) { return random.Range(-1, 0) == -1; }

// The offset is at least 1, so a wrong answer can't equal the solution. It may go below zero: 1 +
// 1 = 2 with an offset of -9 shows -7.
LaneQuiz::Sum Addition(platform::Random& random) {
    const int a = random.Range(1, 9);
    const int b = random.Range(1, 9);
    LaneQuiz::Sum sum;
    sum.solution = static_cast<float>(a + b);
    sum.questionText = Operand(a).append(" + ").append(Operand(b)).append(" = ?");
    for (float& wrong : sum.wrongAnswers) {
        const bool minus = DrawMinus(random);
        const int d = random.Range(1, 9);
        wrong = sum.solution + static_cast<float>(minus ? -d : d);
    }
    return sum;
}

// The smallest a (5) is above the largest b (4), so the solution stays positive. Offsets stay
// below b where they can: for 9 - 4 = 5 they run from 1 to 3, giving wrong answers from 2 to 8.
LaneQuiz::Sum Subtraction(platform::Random& random) {
    const int a = random.Range(5, 19);
    const int b = random.Range(1, 4);
    LaneQuiz::Sum sum;
    sum.solution = static_cast<float>(a - b);
    sum.questionText = Operand(a).append(" - ").append(Operand(b)).append(" = ?");
    for (float& wrong : sum.wrongAnswers) {
        const bool minus = DrawMinus(random);
        // A range of 1..0 for b = 1 would be empty: the offset is then 1.
        const int d = random.Range(1, std::max(1, b - 1));
        wrong = sum.solution + static_cast<float>(minus ? -d : d);
    }
    return sum;
}

// Wrong answers are other multiples of a, so they look plausible: 6 * 3 = 18 with d = 2 gives 6 or
// 30. As a is at least 2, the offset is never zero, even when b is 0.
LaneQuiz::Sum Multiplication(platform::Random& random) {
    const int a = random.Range(2, 9);
    const int b = random.Range(0, 4);
    LaneQuiz::Sum sum;
    sum.solution = static_cast<float>(a * b);
    sum.questionText = Operand(a).append(" * ").append(Operand(b)).append(" = ?");
    for (float& wrong : sum.wrongAnswers) {
        const bool minus = DrawMinus(random);
        const int d = random.Range(1, 4);
        wrong = sum.solution + static_cast<float>(minus ? -a * d : a * d);
    }
    return sum;
}

// The dividend shown is a × b, so every division comes out exact.
LaneQuiz::Sum Division(platform::Random& random) {
    // Starting at 1 keeps the shown divisor from being zero.
    const int a = random.Range(1, 4);
    const int b = random.Range(1, 9);
    LaneQuiz::Sum sum;
    sum.solution = static_cast<float>(b);
    sum.questionText = Operand(a * b).append(" / ").append(Operand(a)).append(" = ?");
    for (float& wrong : sum.wrongAnswers) {
        const bool minus = DrawMinus(random);
        const int d = random.Range(2, 4);
        // Scaled rather than shifted: 12 / 3 = 4 with d = 2 gives 8 or -8. b is at least 1 and the
        // factor is never 1, so the result differs from the solution.
        wrong = sum.solution * static_cast<float>(minus ? -d : d);
    }
    return sum;
}

}  // namespace

// The draws come from the caller's generator in a fixed order, so adding or reordering one changes
// the sums that follow from the same state.
LaneQuiz::Sum LaneQuiz::MakeSum(platform::Random& random) {
    switch (random.Range(0, 3)) {
        case 0: return Addition(random);
        case 1: return Subtraction(random);
        case 2: return Multiplication(random);
        default: return Division(random);
    }
}

std::string LaneQuiz::NumberText(float value) {
    if (value == 0) value = 0;  // no "-0"
    char text[32];
    // to_chars writes no terminating zero, so the string is built from the range up to `end`.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec != std::errc()) return "?";
    return std::string(text, end);
}

void LaneQuiz::Awake() {
    // Only logged: ShowQuestion checks its indexes, so a piece with short lists still shows what
    // it has.
    if (Answers.size() != k_LaneCount || walls.size() != k_LaneCount) {
        Log::Error(Log::Format("Lane quiz {0} needs {1} answers and {1} walls (has {2} and {3}).", gameObject().name,
                               k_LaneCount, Answers.size(), walls.size()));
    }
    if (!raySpawn) Log::Error(Log::Format("Lane quiz {0} has no ray origin; it will never open.", gameObject().name));
    MakeQuestion(TrackManager::RunRandom());
}

void LaneQuiz::MakeQuestion(platform::Random& random) {
    const Sum sum = MakeSum(random);
    solution = sum.solution;
    questionText = sum.questionText;
    wrongAnswers.assign(std::begin(sum.wrongAnswers), std::end(sum.wrongAnswers));
    CorrectAnswerSlot = random.Range(0, k_LaneCount - 1);
    ShowQuestion();
}

void LaneQuiz::ShowQuestion() {
    if (platform::TextMesh* label = Question.get()) label->SetText(questionText);
    // Counts closed lanes separately from the lane index, so the wrong answers fill them from lane
    // 0 up. With the open lane at 1, lane 0 shows wrongAnswers[0] and lane 2 shows
    // wrongAnswers[1].
    std::size_t nextWrong = 0;
    for (int i = 0; i < k_LaneCount; ++i) {
        const auto slot = static_cast<std::size_t>(i);
        const bool correct = i == CorrectAnswerSlot;
        float shown = solution;
        if (!correct) {
            shown = nextWrong < wrongAnswers.size() ? wrongAnswers[nextWrong] : solution + 1;
            ++nextWrong;
        }
        if (slot < Answers.size()) {
            if (platform::TextMesh* label = Answers[slot].get()) label->SetText(NumberText(shown));
        }
        if (slot < walls.size()) {
            if (platform::GameObject* wall = walls[slot].get()) wall->SetActive(!correct);
        }
    }
}

bool LaneQuiz::RayHits() const {
    const platform::GameObject* origin = raySpawn.get();
    if (!origin) return false;
    const platform::Transform& from = origin->transform();
    platform::RaycastHit hit;
    // Pickups are masked out, so one lying in front of the gate can't open it.
    const std::uint32_t mask = platform::LayerMask::kEverything & ~platform::LayerMask::Bit(k_PickupLayer);
    return platform::Physics::Raycast(gameObject().scene(), from.position(), from.forward(), hit, rayLength, mask);
}

void LaneQuiz::Update() {
    const bool hit = RayHits();
    // The lines mark when something enters or leaves the ray; a line per frame would bury the log.
    if (static_cast<int>(hit) != m_LastRay) {
        Log::Info(hit ? "Did Hit" : "Did not Hit");
        m_LastRay = hit ? 1 : 0;
    }
    // `opening` is never cleared here, so the trigger fires once even if the ray is left and
    // entered again.
    if (!hit || opening) return;
    opening = true;
    if (platform::Animator* graph = animator.get()) graph->SetTrigger(s_RunHash);
}

void LaneQuiz::LateUpdate() {
    if (opening && !m_DoorOpen) SwingOpenDoor();
}

void LaneQuiz::SwingOpenDoor() {
    const auto slot = static_cast<std::size_t>(CorrectAnswerSlot);
    platform::GameObject* door = slot < doors.size() ? doors[slot].get() : nullptr;
    // With no door to turn, the work counts as done and LateUpdate stops calling.
    if (!door) {
        m_DoorOpen = true;
        return;
    }
    // Without a graph the door simply stands open; with one it follows the opening state.
    float progress = 1;
    if (platform::Animator* graph = animator.get()) {
        // Before the graph reaches "Opening" the door stays shut (0), during it the state's own
        // time counts, and in "Open" the 1 set above stands.
        const platform::AnimatorStateInfo info = graph->GetCurrentAnimatorStateInfo();
        if (info.shortNameHash == kOpeningHash) progress = std::clamp(info.normalizedTime, 0.0f, 1.0f);
        else if (info.shortNameHash != kOpenHash) progress = 0;
    }
    // Fast at first, then slowing: at progress 0.5 this is 1 - 0.25 = 0.75, so the door stands at
    // 78.75 of its 105 degrees. The rotation is set outright, not added to, so frames don't build
    // up error.
    const float eased = 1 - (1 - progress) * (1 - progress);
    door->transform().SetLocalRotation(glm::angleAxis(glm::radians(-k_DoorOpenAngle * eased), platform::kVectorUp));
    m_DoorOpen = progress >= 1;
}

}  // namespace game
