// The WebAssembly program for node: the desktop's headless runner, built by emscripten with the browser
// build's platform, on node's own files (NODERAWFS). It shows that a flight is the same in WebAssembly as
// on the desktop: tests/determinism flies the playtests with both and compares the traces byte for byte.

#include "app/Runners.h"

std::optional<int> RunNamedProgram(int, char**) {
    return std::nullopt;
}

int RunGame(rb::Engine& engine, const AppOptions& options) {
    return RunHeadless(engine, options);
}
