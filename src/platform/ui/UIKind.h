#pragma once
// Engine-internal: which UI roles a component plays, as bits each UI class adds in its
// constructor (so a Button also carries Selectable's bit). The UI pass sorts every component
// of every node by role each frame; a bit test there replaces a chain of dynamic_casts, and a
// node's union of bits lets the pass skip nodes that have no component of a role at all.
#include <cstdint>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace platform {

class Button;
class Canvas;
class ContentSizeFitter;
class Graphic;
class Image;
class InputField;
class LayoutElement;
class PanelKeys;
class RectTransform;
class ScrollRect;
class Selectable;
class Slider;
class Text;
class VerticalLayoutGroup;

namespace ui_kind {

enum : std::uint32_t {
    kRectTransform = 1u << 0,
    kCanvas = 1u << 1,
    kGraphic = 1u << 2,
    kImage = 1u << 3,
    kText = 1u << 4,
    kSelectable = 1u << 5,
    kButton = 1u << 6,
    kSlider = 1u << 7,
    kInputField = 1u << 8,
    kScrollRect = 1u << 9,
    kVerticalLayoutGroup = 1u << 10,
    kContentSizeFitter = 1u << 11,
    kLayoutElement = 1u << 12,
    kPanelKeys = 1u << 13,
};

template <class T>
struct BitOf {
    static_assert(sizeof(T) == 0, "give this UI class a kind bit");
};
template <> struct BitOf<RectTransform> { static constexpr std::uint32_t value = kRectTransform; };
template <> struct BitOf<Canvas> { static constexpr std::uint32_t value = kCanvas; };
template <> struct BitOf<Graphic> { static constexpr std::uint32_t value = kGraphic; };
template <> struct BitOf<Image> { static constexpr std::uint32_t value = kImage; };
template <> struct BitOf<Text> { static constexpr std::uint32_t value = kText; };
template <> struct BitOf<Selectable> { static constexpr std::uint32_t value = kSelectable; };
template <> struct BitOf<Button> { static constexpr std::uint32_t value = kButton; };
template <> struct BitOf<Slider> { static constexpr std::uint32_t value = kSlider; };
template <> struct BitOf<InputField> { static constexpr std::uint32_t value = kInputField; };
template <> struct BitOf<ScrollRect> { static constexpr std::uint32_t value = kScrollRect; };
template <> struct BitOf<VerticalLayoutGroup> { static constexpr std::uint32_t value = kVerticalLayoutGroup; };
template <> struct BitOf<ContentSizeFitter> { static constexpr std::uint32_t value = kContentSizeFitter; };
template <> struct BitOf<LayoutElement> { static constexpr std::uint32_t value = kLayoutElement; };
template <> struct BitOf<PanelKeys> { static constexpr std::uint32_t value = kPanelKeys; };

// What `c` is as a T, or null: dynamic_cast<T*> without the type walk.
template <class T>
T* As(Component* c) {
    return c && (c->kindBits() & BitOf<T>::value) ? static_cast<T*>(c) : nullptr;
}
template <class T>
const T* As(const Component* c) {
    return c && (c->kindBits() & BitOf<T>::value) ? static_cast<const T*>(c) : nullptr;
}

// The first component of `go` that is a T, as GameObject::GetComponent<T> finds it.
template <class T>
T* Find(const GameObject& go) {
    if (!(go.kindMask() & BitOf<T>::value)) return nullptr;
    for (const auto& c : go.components())
        if (c->kindBits() & BitOf<T>::value) return static_cast<T*>(c.get());
    return nullptr;
}

}  // namespace ui_kind
}  // namespace platform
