#include "flow/TutorialState.h"

// The tutorial is a mode of the running game and adds no behaviour of its own; this unit only
// keeps the one-class-per-file layout.
