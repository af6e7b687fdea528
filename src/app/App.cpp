#include "app/App.h"

#include <cstdio>

namespace crumblewick {
int RunApp(int, char**) {
    std::puts("crumblewick");
    return 0;
}
}  // namespace crumblewick
