#pragma once
// The one place that says which GL context the game asks for, so the window and the hidden
// test context can never drift apart. Call after SDL's video is up, before creating a window.
namespace platform {
void RequestGlContextAttributes();
}
