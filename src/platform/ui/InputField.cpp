/*
 * Edits a field's text in whole UTF-8 characters and ties its focus to the UISystem of its scene.
 * Typed bytes are decoded, filtered and counted against the limit one character at a time, and
 * deletion steps back over a whole character. Both kinds of edit raise onValueChanged, while
 * SetTextWithoutNotify stays silent. The label and placeholder change only when UpdateVisuals
 * runs.
 */
#include "platform/ui/InputField.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace platform {
namespace {

// Length of the well-formed, printable UTF-8 sequence at the start of `s`, its code point in
// `cp`; 0 when the first byte does not start one.
std::size_t DecodeOne(std::string_view s, char32_t& cp) {
    // Reads the first byte unchecked, so `s` must not be empty; the loop in AppendText ensures
    // that.
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t len = 0;
    if (b0 < 0x80) {
        cp = b0;
        len = 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        cp = b0 & 0x1F;
        len = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        cp = b0 & 0x0F;
        len = 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        cp = b0 & 0x07;
        len = 4;
    } else {
        return 0;
    }
    if (s.size() < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 0xE9.
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not text.
    static constexpr char32_t kMinForLength[] = {0, 0, 0x80, 0x800, 0x10000};
    // The table is indexed by length: E0 80 80 decodes to 0, below the 0x800 a three-byte form
    // needs, and is refused.
    if (cp < kMinForLength[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
    return len;
}

// Tabs and line breaks fall in the first range, which keeps the field to one line.
bool IsControl(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0); }

}  // namespace

std::size_t InputField::CountCharacters(std::string_view utf8) {
    std::size_t n = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

void InputField::SetTextWithoutNotify(std::string value) {
    if (characterLimit > 0) {
        std::size_t chars = 0, cut = 0;
        for (; cut < value.size(); ++cut) {
            // Continuation bytes never end the scan, so the cut lands between characters: a limit
            // of 2 on the bytes 61 C3 A9 62 cuts at 3 and keeps the two-byte character whole.
            if ((static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) continue;
            if (chars == static_cast<std::size_t>(characterLimit)) break;
            ++chars;
        }
        value.resize(cut);
    }
    text = std::move(value);
}

void InputField::AppendText(std::string_view utf8) {
    std::size_t count = CountCharacters(text);
    const std::size_t before = text.size();
    while (!utf8.empty()) {
        if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
        char32_t cp = 0;
        const std::size_t len = DecodeOne(utf8, cp);
        if (len == 0) {
            // Dropping a single byte lets decoding resume at the next one, so a broken sequence
            // does not swallow the valid text after it.
            utf8.remove_prefix(1);
            continue;
        }
        if (!IsControl(cp)) {
            text.append(utf8.substr(0, len));
            ++count;
        }
        utf8.remove_prefix(len);
    }
    if (text.size() == before) return;
    const std::string value = text;  // handlers may change the field
    onValueChanged.Invoke(value);
}

void InputField::DeleteLastCharacter() {
    if (text.empty()) return;
    std::size_t end = text.size();
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
    // `end - 1` is the lead byte, which goes with its continuation bytes. Text made only of
    // continuation bytes brings `end` to 0 and is cleared.
    text.resize(end > 0 ? end - 1 : 0);
    const std::string value = text;
    onValueChanged.Invoke(value);
}

void InputField::UpdateVisuals() const {
    if (Text* label = textComponent.get(); label && label->text != text) label->text = text;
    if (Graphic* p = placeholder.get(); p && p->enabled() != text.empty()) p->SetEnabled(text.empty());
}

void InputField::ActivateInputField() { UISystem::For(gameObject().scene()).Focus(this); }

void InputField::DeactivateInputField() {
    // EndEdit is not told which field to end, so this check keeps an unfocused field from ending
    // another one's edit.
    if (!m_Focused) return;
    UISystem::For(gameObject().scene()).EndEdit();
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // A field that goes away stops taking keys; its text stays as typed.
    if (!m_Focused) return;
    if (auto* ui = gameObject().scene().GetSystem<UISystem>()) ui->DropFocus();
    // Cleared here too, so the flag is right even when the scene has no UISystem left.
    m_Focused = false;
}

}  // namespace platform
