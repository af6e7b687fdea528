/*
 * Reports its own name and inherits all other behaviour from RandomAnimation.
 */
#include "character/SelectedAnimation.h"

namespace game {

const char* SelectedAnimation::Name() const { return "SelectedAnimation"; }

}  // namespace game
