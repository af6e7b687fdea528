#include "meta/FryerPropertyItemGenerics.h"

// A plain holder of its labels: the upgrade panel fills it.
