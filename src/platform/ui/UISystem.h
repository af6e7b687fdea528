#pragma once
// The UI of one scene: lays out every canvas, turns touches into presses, clicks, slider and
// scroll drags, routes typed text to the focused input field, and flattens the visible widgets
// into a draw list for the renderer.
//
// Frame phase: everything runs in SceneSystem::AfterRoutines, after Update and routines and
// before LateUpdate: one layout pass over every canvas (scroll lists glide, sliders and input
// fields refresh their visuals), then this frame's touches are dispatched against it, so
// handlers run before LateUpdate and rendering see their changes. BuildDrawList makes its own
// pass from the current fields; the renderer calls it after Scene::Tick.
//
// Draw order: canvases by sortOrder (ties in the order they were enabled), then depth first in
// sibling order; later means on top. A touch goes to the topmost raycast target under it.
// Inactive objects and disabled components neither draw nor take touches.
//
// Keys: Enter and Escape (and the gamepad buttons mapped onto them) work the top-most active
// panel (a PanelKeys, in the same draw order), the focused input field before it, and the
// advert card before both.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Scene.h"
#include "platform/ui/UITypes.h"

namespace platform {

class Canvas;
class Graphic;
class InputField;
class PanelKeys;
class ScrollRect;
class Selectable;
struct UIFrame;

struct UIDrawItem {
    enum class Kind : std::uint8_t { Image, Text };
    Kind kind = Kind::Image;
    UIRect rect;  // screen pixels, origin bottom-left
    UIRect clip;  // screen pixels; nothing outside it may show
    Color color;
    // Image
    std::string sprite;       // empty: a solid rectangle
    Vector4 uv{0, 0, 1, 1};   // u0, v0, u1, v1 of the sprite (fill cuts it)
    float cornerRadius = 0;   // pixels
    bool preserveAspect = false;
    // Text
    std::string text;
    std::string font;
    float fontSize = 0;  // pixels
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    bool verticalOverflow = true;
    bool caret = false;  // the text of the focused input field
};

class UISystem final : public SceneSystem {
public:
    static UISystem& For(Scene& scene);
    // Room for every finger a screen can report, so the first tap mid-run allocates nothing.
    UISystem() { m_Presses.reserve(10); }

    // A finger that moves further than this (a fraction of the shorter screen side) is a drag,
    // not a tap.
    float dragThreshold = 0.02f;

    // Lays out every canvas now (done each frame anyway; for code that reads rectangles).
    void Layout();
    // The visible widgets, back to front. Reuses `out`'s elements and their string buffers.
    void BuildDrawList(std::vector<UIDrawItem>& out);
    // The topmost raycast target under a screen point, or null.
    Graphic* Raycast(Vector2 screenPoint);
    bool IsPointerOverUI(Vector2 screenPoint) { return Raycast(screenPoint) != nullptr; }

    // Text entry from the backend, for the focused input field.
    void TypeText(std::string_view utf8);
    void Backspace();
    void Submit();
    bool wantsTextInput() const { return focusedInputField() != nullptr; }
    InputField* focusedInputField() const;
    // Mouse wheel: scrolls the list under the point (positive steps move toward the top).
    void Scroll(Vector2 screenPoint, float steps);

    // The two panel keys every device maps onto: Enter, keypad Enter and pad A confirm; Escape,
    // the phone's back button and pad B, Back or Start cancel.
    enum class PanelKey : std::uint8_t { Confirm, Cancel };
    // Confirm: ends the edit of the focused input field, or presses the top-most panel's
    // default button. Cancel: ends the edit, or presses the top-most panel's cancel button.
    // While an advert covers the screen the keys belong to its card (Cancel skips it when it
    // may be skipped) and nothing behind it is pressed. True when the key was used up.
    bool Confirm();
    bool Cancel();
    // What a backend does with a panel key: the UI's answer first, and an unanswered Cancel
    // raises the application pause, as a phone's back button does, so a run pauses. One key
    // press never does both. Scenes without UI go straight to the pause.
    static bool SendPanelKey(Scene& scene, PanelKey key);
    // The top-most active panel, or null.
    PanelKeys* TopPanel();

    // Focus management (InputField calls these).
    void Focus(InputField* field);
    void EndEdit();    // unfocuses and reports onEndEdit
    void DropFocus();  // unfocuses quietly

    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

    void AfterRoutines(Scene&) override;

private:
    enum class Pass { Frame, Layout, Draw };
    struct Target {
        Ref<Graphic> graphic;
        UIRect rect;  // screen pixels
        UIRect clip;
    };
    struct Press {
        int fingerId = 0;
        Ref<Selectable> target;
        Ref<ScrollRect> scroll;
        Vector2 start{0, 0};
        Vector2 last{0, 0};
        bool dragging = false;
    };

    void SortCanvases();
    void Walk(Pass pass);
    void Visit(const Transform& node, const UIFrame& frame, UIRect clip, const Transform* pendingViewport);
    void Emit(Graphic& g, const UIFrame& frame, const UIRect& clip, const Selectable* owner);
    UIDrawItem& NextItem();
    Graphic* HitTest(Vector2 screenPoint) const;

    void PointerDown(int fingerId, Vector2 p);
    void PointerMove(int fingerId, Vector2 p);
    void PointerUp(int fingerId, Vector2 p, bool canceled);
    Press* FindPress(int fingerId);

    std::vector<Ref<Canvas>> m_Canvases;
    std::vector<Canvas*> m_SortedScratch;
    std::vector<Target> m_Targets;
    std::vector<Press> m_Presses;
    Ref<InputField> m_Focused;
    Pass m_Pass = Pass::Layout;
    std::vector<UIDrawItem>* m_Out = nullptr;
    std::size_t m_OutCount = 0;
};

}  // namespace platform
