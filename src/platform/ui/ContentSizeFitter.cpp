/*
 * Answers what size a node should take on each axis by picking the minimum or preferred value that
 * LayoutElement measures for it.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/GameObject.h"
#include "platform/ui/LayoutElement.h"

namespace platform {
namespace {

float Fit(ContentSizeFitter::FitMode mode, const LayoutSizes& s) {
    switch (mode) {
        case ContentSizeFitter::FitMode::MinSize: return s.min;
        case ContentSizeFitter::FitMode::PreferredSize: return s.preferred;
        case ContentSizeFitter::FitMode::Unconstrained: break;
    }
    return -1;
}

}  // namespace

// The mode is tested first so that an unconstrained axis costs no measuring of the content.
float ContentSizeFitter::FittedWidth() const {
    return horizontalFit == FitMode::Unconstrained ? -1 : Fit(horizontalFit, LayoutElement::GetWidths(transform()));
}

float ContentSizeFitter::FittedHeight() const {
    return verticalFit == FitMode::Unconstrained ? -1 : Fit(verticalFit, LayoutElement::GetHeights(transform()));
}

}  // namespace platform
