#pragma once
// Work handed to the main thread from anywhere (service callbacks, the audio thread).
// The engine runs the posted callbacks in order at the start of the next frame.

#include <functional>

namespace rb {

class MainThreadQueue {
  public:
    static void Post(std::function<void()> callback);  // thread-safe
    // Runs what was posted before the call; callbacks posted meanwhile wait for the next drain.
    static void Drain();
    static void Clear();
};

}  // namespace rb
