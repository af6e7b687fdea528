#pragma once
// Steps every enabled Animator and legacy Animation of a scene once per frame, in the
// AfterRoutines phase: after Update and routines (so parameters, triggers and Play calls made
// there count this frame) and before LateUpdate (so late code sees the new state).
#include <vector>

#include "platform/Object.h"
#include "platform/Scene.h"

namespace platform {

class Animator;
class Animation;

class AnimationSystem final : public SceneSystem {
public:
    static AnimationSystem& For(Scene& scene);

    void Add(Animator* animator);
    void Remove(Animator* animator);
    void Add(Animation* animation);
    void Remove(Animation* animation);

    void AfterRoutines(Scene& scene) override;
    std::size_t animatorCount() const { return m_Animators.size(); }

private:
    std::vector<Ref<Animator>> m_Animators;
    std::vector<Ref<Animation>> m_Animations;
    std::vector<Ref<Animator>> m_AnimatorScratch;
    std::vector<Ref<Animation>> m_AnimationScratch;
};

}  // namespace platform
