#pragma once
// A one-line text entry. A tap focuses it; typed text arrives from the backend through
// UISystem::TypeText / Backspace / Submit and goes to the focused field. Submitting, or a tap
// elsewhere, ends the edit and reports the text on onEndEdit. Editing happens at the end of
// the text (no caret movement: names and short labels are all the game asks for).
#include <string>
#include <string_view>

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIKind.h"

namespace platform {

class Text;

class InputField : public Selectable {
public:
    InputField() { AddKindBits(ui_kind::kInputField); }
    std::string text;        // set freely by code; UTF-8
    int characterLimit = 0;  // in characters (not bytes); 0 for no limit
    Ref<Text> textComponent;  // shows `text`
    Ref<Graphic> placeholder;  // shown while `text` is empty
    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    bool isFocused() const { return m_Focused; }
    // Focus from code, as a tap would.
    void ActivateInputField();
    // Ends the edit (fires onEndEdit) when focused.
    void DeactivateInputField();

    // Adds what fits of `utf8` under the limit; invalid bytes and control characters are
    // dropped. Fires onValueChanged once when the text changed. Works whether focused or not.
    void AppendText(std::string_view utf8);
    // Removes the last character.
    void DeleteLastCharacter();
    // The text with the limit applied, without notification.
    void SetTextWithoutNotify(std::string value);

    // Copies the text to its label and shows or hides the placeholder.
    void UpdateVisuals() const;

    static std::size_t CountCharacters(std::string_view utf8);

protected:
    void OnDisable() override;

private:
    friend class UISystem;
    bool m_Focused = false;
};

}  // namespace platform
