// The WebAssembly program for node: the desktop's headless runner, built by emscripten with the browser
// build's platform, on node's own files (NODERAWFS). It shows that a flight is the same in WebAssembly as
// on the desktop: tests/determinism flies the trace corpus with both and compares the traces byte for
// byte. Started as levelsolve (a link of that name to it), it is the browser's levelsolve.

#include "app/Runners.h"

int RunGame(rb::Engine& engine, const AppOptions& options) {
    if (options.ghostTrack) return FlyGhostTrack(engine, options);
    return RunHeadless(engine, options);
}
