#pragma once
// Which SDL the windowed client runs on, for --version and bug reports.
#include <string>

namespace platform {
std::string SdlVersionText();
}
