/*
 * Estimates a label's height from its newlines alone, so automatic wrapping adds nothing to it.
 */
#include "platform/ui/Text.h"

#include <algorithm>

namespace platform {

float Text::GetPreferredHeight() const {
    if (text.empty()) return 0;
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return static_cast<float>(lines) * fontSize * 1.2f * lineSpacing;
}

}  // namespace platform
