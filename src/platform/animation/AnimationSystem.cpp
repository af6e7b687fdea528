/*
 * Steps a scene's animators and clip animations in each AfterRoutines call, animators first.
 * Animation components add themselves when enabled and remove themselves when disabled. The lists
 * hold Ref handles that are tested before use, and null ones are swept out along the way.
 */
#include "platform/animation/AnimationSystem.h"

#include <algorithm>

#include "platform/Time.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"

namespace platform {
namespace {
template <class T>
void AddUnique(std::vector<Ref<T>>& list, T* item) {
    // A second entry would step the same component twice in one pass.
    for (const auto& r : list)
        if (r.get() == item) return;
    list.emplace_back(item);
}
template <class T>
void RemoveItem(std::vector<Ref<T>>& list, T* item) {
    list.erase(std::remove_if(list.begin(), list.end(), [item](const Ref<T>& r) { return !r || r.get() == item; }),
               list.end());
}
}  // namespace

AnimationSystem& AnimationSystem::For(Scene& scene) {
    if (auto* s = scene.GetSystem<AnimationSystem>()) return *s;
    return *scene.AddSystem(std::make_unique<AnimationSystem>());
}

void AnimationSystem::Add(Animator* animator) { AddUnique(m_Animators, animator); }
void AnimationSystem::Remove(Animator* animator) { RemoveItem(m_Animators, animator); }
void AnimationSystem::Add(Animation* animation) { AddUnique(m_Animations, animation); }
void AnimationSystem::Remove(Animation* animation) { RemoveItem(m_Animations, animation); }

void AnimationSystem::AfterRoutines(Scene&) {
    // Hooks may enable or disable animators; step the ones enabled when the phase began.
    m_AnimatorScratch.assign(m_Animators.begin(), m_Animators.end());
    for (const auto& ref : m_AnimatorScratch) {
        Animator* a = ref.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        a->Evaluate(a->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
    }
    // Copied only after the animators have run, so an animation enabled by one of their hooks is
    // still stepped in this call. One enabled during the loop below waits for the next.
    m_AnimationScratch.assign(m_Animations.begin(), m_Animations.end());
    for (const auto& ref : m_AnimationScratch) {
        Animation* a = ref.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        a->Evaluate(Time::deltaTime());
    }
    // Catches handles that went null without a Remove call; done after both loops, which work on
    // the copies.
    std::erase_if(m_Animators, [](const Ref<Animator>& r) { return !r; });
    std::erase_if(m_Animations, [](const Ref<Animation>& r) { return !r; });
}

}  // namespace platform
