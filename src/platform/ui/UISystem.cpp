/*
 * Runs a scene's UI: lays out and draws its canvases, and turns touches, wheel steps and keys into
 * presses, scrolling and text entry. Walk is the shared core: it visits the sorted root canvases
 * depth first, updates widgets, places children and rebuilds m_Targets, which HitTest then
 * searches. AfterRoutines walks first and handles touches afterwards, so they meet this frame's
 * layout. A finger's Press lives from PointerDown to PointerUp. Presses, targets and focus hold
 * widgets through Ref, because handlers may destroy them in between.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "platform/Input.h"
#include "platform/services/AdNetwork.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PanelKeys.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UILayout.h"

namespace platform {
namespace {

// The first live component of type T on the object of `start` or its ancestors: the widget
// that handles a touch landing on `start`.
template <class T>
T* FirstLiveUp(const Component& start) {
    // Starting on the hit object itself, a label inside a button leads to the button. A component
    // that is disabled is passed over in favour of one higher up.
    for (const Transform* t = &start.transform(); t; t = t->parent()) {
        const GameObject& go = t->gameObject();
        if (!(go.kindMask() & ui_kind::BitOf<T>::value)) continue;
        for (const auto& c : go.components())
            if (auto* x = ui_kind::As<T>(c.get()); x && x->isActiveAndEnabled()) return x;
    }
    return nullptr;
}

// The last active panel under `node` in draw order (depth first, sibling order), or `best`.
PanelKeys* LastPanelIn(const Transform& node, PanelKeys* best) {
    if (node.gameObject().kindMask() & ui_kind::kPanelKeys)
        for (const auto& c : node.gameObject().components())
            if (auto* p = ui_kind::As<PanelKeys>(c.get()); p && p->isActiveAndEnabled()) best = p;
    // Children come after their parent and later siblings after earlier ones, so the last match
    // wins. Only children are tested for being active; the caller must pass an active node.
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        const Transform& child = *node.GetChild(i);
        if (child.gameObject().activeSelf()) best = LastPanelIn(child, best);
    }
    return best;
}

}  // namespace

UISystem& UISystem::For(Scene& scene) {
    if (auto* ui = scene.GetSystem<UISystem>()) return *ui;
    return *scene.AddSystem(std::make_unique<UISystem>());
}

void UISystem::AddCanvas(Canvas* canvas) {
    if (!canvas) return;
    for (const auto& c : m_Canvases)
        if (c == canvas) return;
    m_Canvases.emplace_back(canvas);
}

void UISystem::RemoveCanvas(Canvas* canvas) {
    std::erase_if(m_Canvases, [canvas](const Ref<Canvas>& c) { return !c || c == canvas; });
}

// ---------------------------------------------------------------- the pass over the tree

void UISystem::SortCanvases() {
    // Must come first: the loop below uses ref.get() without a null test.
    std::erase_if(m_Canvases, [](const Ref<Canvas>& c) { return !c; });
    m_SortedScratch.clear();
    for (const auto& ref : m_Canvases)
        if (Canvas* c = ref.get(); c->isActiveAndEnabled() && c->isRootCanvas()) m_SortedScratch.push_back(c);
    // Stable insertion sort: canvases are few, and std::stable_sort would take a heap buffer
    // every frame.
    for (std::size_t i = 1; i < m_SortedScratch.size(); ++i) {
        Canvas* c = m_SortedScratch[i];
        std::size_t j = i;
        // The strict comparison leaves equal orders as they were added: 5, 1, 5 becomes 1, first
        // 5, second 5.
        for (; j > 0 && m_SortedScratch[j - 1]->sortOrder > c->sortOrder; --j) m_SortedScratch[j] = m_SortedScratch[j - 1];
        m_SortedScratch[j] = c;
    }
}

void UISystem::Walk(Pass pass) {
    m_Pass = pass;
    m_Targets.clear();
    SortCanvases();
    for (const Canvas* c : m_SortedScratch) {
        const UIFrame frame = UILayout::RootFrame(*c);
        Visit(c->transform(), frame, frame.screen(), nullptr);
    }
}

// Handles one node in a fixed order: clip, widgets, own graphics, children. Widgets go first
// because they can change anchors and positions further down, which the child frames then pick up
// in the same walk. The clip and pendingViewport are passed by value, so a change here reaches
// this node's subtree but not its siblings.
void UISystem::Visit(const Transform& node, const UIFrame& frame, UIRect clip, const Transform* pendingViewport) {
    const GameObject& go = node.gameObject();
    const UIRect screen = frame.screen();
    if (&node == pendingViewport) {
        clip = clip.Intersect(screen);
        pendingViewport = nullptr;
    }
    UIRect childClip = clip;
    const Selectable* owner = nullptr;
    // Most nodes are plain images and labels: the kind bits let them skip the widget loop.
    constexpr std::uint32_t kWidgets = ui_kind::kSelectable | ui_kind::kScrollRect;
    for (std::size_t i = 0, n = (go.kindMask() & kWidgets) ? go.components().size() : 0; i < n; ++i) {
        Component* c = go.components()[i].get();
        const std::uint32_t kind = c->kindBits();
        if (!(kind & kWidgets) || !c->isActiveAndEnabled()) continue;
        if (kind & ui_kind::kSelectable) {
            owner = static_cast<Selectable*>(c);
            if (kind & ui_kind::kSlider) static_cast<Slider*>(c)->UpdateVisuals();
            if (kind & ui_kind::kInputField) static_cast<InputField*>(c)->UpdateVisuals();
        } else {
            auto* scroll = static_cast<ScrollRect*>(c);
            // Walks also run for drawing and raycasts; gliding in those would move the list
            // several times a frame.
            if (m_Pass == Pass::Frame) scroll->Glide(Time::unscaledDeltaTime());
            scroll->ClampContent();
            if (scroll->clipContent) {
                const RectTransform* vp = scroll->viewport.get();
                // With a viewport deeper in the tree the clip waits until the walk gets there, so
                // nodes outside it, such as a scrollbar, stay unclipped. A viewport that is not
                // below this node would never be reached, so this node's rectangle clips instead.
                if (vp && &vp->transform() != &node && vp->transform().IsChildOf(node))
                    pendingViewport = &vp->transform();
                else
                    childClip = childClip.Intersect(screen);
            }
        }
    }
    if (go.kindMask() & ui_kind::kGraphic)
        for (const auto& ptr : go.components())
            if (auto* g = ui_kind::As<Graphic>(ptr.get()); g && g->isActiveAndEnabled()) Emit(*g, frame, clip, owner);

    UILayout::ArrangeChildren(node, frame.rect);
    for (std::size_t i = 0; i < node.childCount(); ++i) {
        const Transform& child = *node.GetChild(i);
        if (!child.gameObject().activeSelf()) continue;
        Visit(child, UILayout::ChildFrame(frame, node, child), childClip, pendingViewport);
    }
}

// Reuses items already in the list, so their strings can keep their buffers. A reused item still
// holds its old contents, so Emit must write each field that the item's kind needs. The reference
// lasts until the next call, which may grow the vector.
UIDrawItem& UISystem::NextItem() {
    auto& out = *m_Out;
    if (m_OutCount == out.size()) out.emplace_back();
    return out[m_OutCount++];
}

void UISystem::Emit(Graphic& g, const UIFrame& frame, const UIRect& clip, const Selectable* owner) {
    const UIRect screen = frame.screen();
    if (screen.empty() || !screen.Overlaps(clip)) return;  // scaled to nothing, or scrolled out of view
    // Recorded before the alpha test, so a fully transparent graphic can still catch taps.
    if (g.raycastTarget) m_Targets.push_back({Ref<Graphic>(&g), screen, clip});
    if (m_Pass != Pass::Draw) return;

    Color color = g.color;
    if (owner && owner->GetTargetGraphic() == &g) color = color * owner->currentTint();
    if (color.a <= 0) return;
    // The smaller axis scale keeps text and corners within the tighter side: canvas scale 2 with
    // node scale 1.5 by 1 gives 2, and a corner radius of 8 becomes 16 pixels.
    const float pixelScale = frame.canvasScale * std::min(std::abs(frame.scale.x), std::abs(frame.scale.y));

    if (auto* image = ui_kind::As<Image>(&g)) {
        UIRect visible;
        Vector4 uv;
        image->FilledRect(screen, visible, uv);
        if (visible.empty()) return;
        UIDrawItem& item = NextItem();
        item.kind = UIDrawItem::Kind::Image;
        item.rect = visible;
        item.clip = clip;
        item.color = color;
        item.sprite = image->sprite;
        item.uv = uv;
        item.cornerRadius = image->cornerRadius * pixelScale;
        item.preserveAspect = image->preserveAspect;
        item.text.clear();
        item.font.clear();
        item.caret = false;
        return;
    }
    if (auto* text = ui_kind::As<Text>(&g)) {
        const InputField* focused = m_Focused.get();
        const bool caret = focused && focused->textComponent == text;
        // An empty field being edited still needs an item, or its caret would vanish.
        if (text->text.empty() && !caret) return;
        UIDrawItem& item = NextItem();
        item.kind = UIDrawItem::Kind::Text;
        item.rect = screen;
        item.clip = clip;
        item.color = color;
        item.sprite.clear();
        item.uv = {0, 0, 1, 1};
        item.cornerRadius = 0;
        item.preserveAspect = false;
        item.text = text->text;
        item.font = text->font;
        item.fontSize = text->fontSize * pixelScale;
        item.lineSpacing = text->lineSpacing;
        item.alignment = text->alignment;
        item.bold = text->bold;
        item.wrap = text->wrap;
        item.verticalOverflow = text->verticalOverflow;
        item.caret = caret;
    }
}

void UISystem::Layout() { Walk(Pass::Layout); }

void UISystem::BuildDrawList(std::vector<UIDrawItem>& out) {
    m_Out = &out;
    m_OutCount = 0;
    Walk(Pass::Draw);
    // Cuts off items left from a longer list: 12 old and 9 new leave 9.
    out.resize(m_OutCount);
    m_Out = nullptr;
}

// Targets lie in draw order, so searching backwards finds the topmost. Only what the last walk
// recorded is known here.
Graphic* UISystem::HitTest(Vector2 p) const {
    for (std::size_t i = m_Targets.size(); i-- > 0;) {
        const Target& t = m_Targets[i];
        if (!t.rect.Contains(p) || !t.clip.Contains(p)) continue;
        // A handler earlier this frame may have hidden or destroyed it.
        if (Graphic* g = t.graphic.get(); g && g->isActiveAndEnabled() && g->raycastTarget) return g;
    }
    return nullptr;
}

Graphic* UISystem::Raycast(Vector2 screenPoint) {
    Walk(Pass::Layout);
    return HitTest(screenPoint);
}

// ---------------------------------------------------------------- touches

void UISystem::AfterRoutines(Scene&) {
    Walk(Pass::Frame);
    // A field that became unusable loses focus without onEndEdit being fired.
    if (InputField* f = m_Focused.get(); !f || !f->IsInteractable()) DropFocus();
    // A full-screen advert covers every widget: its taps belong to the card, and a press that
    // was under way when it opened is called off rather than clicking behind it.
    const bool covered = AdScreen::showing();
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        if (covered) {
            PointerUp(t.fingerId, t.position, true);
            continue;
        }
        switch (t.phase) {
            case TouchPhase::Began: PointerDown(t.fingerId, t.position); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: PointerMove(t.fingerId, t.position); break;
            case TouchPhase::Ended: PointerUp(t.fingerId, t.position, false); break;
            case TouchPhase::Canceled: PointerUp(t.fingerId, t.position, true); break;
        }
    }
}

// The pointer goes stale once m_Presses grows or shrinks, so PointerUp copies the press before
// erasing it.
UISystem::Press* UISystem::FindPress(int fingerId) {
    for (auto& p : m_Presses)
        if (p.fingerId == fingerId) return &p;
    return nullptr;
}

void UISystem::PointerDown(int fingerId, Vector2 p) {
    std::erase_if(m_Presses, [fingerId](const Press& pr) { return pr.fingerId == fingerId; });
    Press press;
    press.fingerId = fingerId;
    press.start = press.last = p;
    // Held as a Ref because EndEdit below runs handlers that may destroy the widget; the plain
    // pointer is taken only afterwards.
    Ref<Selectable> hitSelectable;
    if (Graphic* hit = HitTest(p)) {
        hitSelectable = FirstLiveUp<Selectable>(*hit);
        press.scroll = FirstLiveUp<ScrollRect>(*hit);
    }
    // A tap anywhere but the field being edited ends the edit.
    if (InputField* focused = m_Focused.get(); focused && hitSelectable != static_cast<Selectable*>(focused)) EndEdit();

    Selectable* s = hitSelectable.get();
    // A widget with interactable off still ends the search, so no widget above it gets the press,
    // though a list around it can still be dragged.
    if (s && s->IsInteractable()) {
        press.target = s;
        s->m_Pressed = true;
    }
    if (ScrollRect* scroll = press.scroll.get()) scroll->StopMovement();  // a finger catches a gliding list
    m_Presses.push_back(press);
    if (auto* slider = dynamic_cast<Slider*>(s); slider && slider->IsInteractable()) slider->SetValueFromScreenPoint(p);
}

void UISystem::PointerMove(int fingerId, Vector2 p) {
    Press* press = FindPress(fingerId);
    if (!press) return;
    // A fraction of the screen's shorter side: 0.02 on 1080 by 1920 would be 21.6 pixels.
    const float threshold = dragThreshold * static_cast<float>(std::min(Input::screenWidth(), Input::screenHeight()));
    auto* slider = dynamic_cast<Slider*>(press->target.get());
    // Once set, dragging lasts until the finger lifts, so returning to the start does not make it
    // a tap again.
    if (!press->dragging && glm::length(p - press->start) > threshold) {
        press->dragging = true;
        if (!slider) {
            // A finger that wanders is not tapping; it may be scrolling the list under it.
            if (Selectable* s = press->target.get()) s->m_Pressed = false;
            press->target.reset();
            if (ScrollRect* scroll = press->scroll.get()) scroll->BeginDrag();
        } else {
            press->scroll.reset();  // the slider owns this finger
        }
    }
    const Vector2 delta = p - press->last;
    // Updated even before a drag begins, so the list then moves by the latest step alone and does
    // not jump the whole threshold.
    press->last = p;
    if (!press->dragging) return;
    if (slider) {
        if (slider->IsInteractable()) slider->SetValueFromScreenPoint(p);
        return;
    }
    if (ScrollRect* scroll = press->scroll.get()) {  // a finger held still stops the glide it would leave
        const UIFrame f = UILayout::Resolve(scroll->transform());
        // Content moves in layout units: 30 pixels at canvas scale 2 and node scale 1.5 are 10
        // units. The floor avoids dividing by a zero scale.
        const Vector2 pixelsPerUnit = glm::max(glm::abs(f.scale) * f.canvasScale, Vector2(1e-6f));
        scroll->DragBy(delta / pixelsPerUnit, Time::unscaledDeltaTime());
    }
}

void UISystem::PointerUp(int fingerId, Vector2 p, bool canceled) {
    Press* found = FindPress(fingerId);
    if (!found) return;
    const Press press = *found;
    // Removed before any click handler runs, so the handler finds the finger already released.
    std::erase_if(m_Presses, [fingerId](const Press& pr) { return pr.fingerId == fingerId; });
    // The velocity of the last DragBy stays, and Glide takes over from the next frame's walk.
    if (ScrollRect* scroll = press.scroll.get(); scroll && press.dragging) scroll->EndDrag();
    Selectable* s = press.target.get();
    if (!s) return;
    s->m_Pressed = false;
    // Only a slider can still be the target of a dragged press, and its value was set along the
    // way.
    if (canceled || press.dragging) return;
    // The tap counts only when it ends on the widget it began on, still usable.
    Graphic* hit = HitTest(p);
    if (!hit || FirstLiveUp<Selectable>(*hit) != s || !s->IsInteractable()) return;
    if (auto* button = dynamic_cast<Button*>(s)) {
        button->Click();
    } else if (auto* field = dynamic_cast<InputField*>(s)) {
        Focus(field);
    }
}

void UISystem::Scroll(Vector2 screenPoint, float steps) {
    Graphic* hit = Raycast(screenPoint);
    if (!hit) return;
    if (ScrollRect* scroll = FirstLiveUp<ScrollRect>(*hit)) {
        scroll->StopMovement();
        // Positive steps lower the content and show what lies above: 2 steps at 60 give -120.
        scroll->ScrollBy({0, -steps * scroll->scrollSensitivity});
    }
}

// ---------------------------------------------------------------- panel keys

PanelKeys* UISystem::TopPanel() {
    SortCanvases();
    PanelKeys* top = nullptr;
    for (const Canvas* c : m_SortedScratch) top = LastPanelIn(c->transform(), top);
    return top;
}

// True means the key was used up. One key press does one thing: an advert comes first, then the
// field being edited, then the top panel's button.
bool UISystem::Confirm() {
    // Enter on an advert does nothing: only watching it to the end earns its reward.
    if (AdScreen::showing()) return true;
    if (focusedInputField()) {
        EndEdit();
        return true;
    }
    const PanelKeys* panel = TopPanel();
    // Only the topmost panel is asked; when it has no usable button, the panels beneath are not
    // tried.
    Button* button = panel ? PanelKeys::FirstUsable(panel->defaultButtons) : nullptr;
    if (!button) return false;
    button->Click();
    return true;
}

bool UISystem::Cancel() {
    if (AdScreen::showing()) {
        AdScreen::Skip();  // refused while the card may not be skipped yet; still the card's key
        return true;
    }
    // Leaving the field keeps what was typed, as a tap elsewhere does.
    if (focusedInputField()) {
        EndEdit();
        return true;
    }
    const PanelKeys* panel = TopPanel();
    Button* button = panel ? PanelKeys::FirstUsable(panel->cancelButtons) : nullptr;
    if (!button) return false;
    button->Click();
    return true;
}

bool UISystem::SendPanelKey(Scene& scene, PanelKey key) {
    UISystem* ui = scene.GetSystem<UISystem>();
    if (key == PanelKey::Confirm) return ui && ui->Confirm();
    if (ui && ui->Cancel()) return true;
    // A cancel that nothing used sends the pause and still returns false, also in a scene without
    // a UISystem.
    scene.SendApplicationPause(true);
    return false;
}

// ---------------------------------------------------------------- text entry

InputField* UISystem::focusedInputField() const {
    // A field that is no longer usable reads as null here, even while m_Focused still refers to
    // it.
    InputField* f = m_Focused.get();
    return f && f->IsInteractable() ? f : nullptr;
}

void UISystem::Focus(InputField* field) {
    // Tapping the field already being edited must not end its edit and fire onEndEdit.
    if (!field || !field->IsInteractable() || m_Focused == field) return;
    EndEdit();
    m_Focused = field;
    field->m_Focused = true;
}

void UISystem::EndEdit() {
    InputField* f = m_Focused.get();
    // Cleared before the handler runs, so an EndEdit from inside it finds no field and the event
    // is not fired twice.
    m_Focused.reset();
    if (!f) return;
    f->m_Focused = false;
    // Copied because the handler may change the text or destroy the field while the value is still
    // in use.
    const std::string value = f->text;
    f->onEndEdit.Invoke(value);
}

void UISystem::DropFocus() {
    if (InputField* f = m_Focused.get()) f->m_Focused = false;
    m_Focused.reset();
}

// Typing that finds no usable field also clears a focus left on one.
void UISystem::TypeText(std::string_view utf8) {
    if (InputField* f = focusedInputField())
        f->AppendText(utf8);
    else
        DropFocus();
}

void UISystem::Backspace() {
    if (InputField* f = focusedInputField())
        f->DeleteLastCharacter();
    else
        DropFocus();
}

void UISystem::Submit() {
    if (focusedInputField())
        EndEdit();
    else
        DropFocus();
}

}  // namespace platform
