#include "platform/services/RealTimeDelay.h"

#include <memory>
#include <utility>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Time.h"

namespace rb {

namespace {

// Each drain either runs the action or posts the check again for the next frame.
void PostCheck(std::shared_ptr<std::function<void()>> action, double dueTime) {
    MainThreadQueue::Post([action = std::move(action), dueTime] {
        // The tolerance absorbs the rounding of summed frame times (60 x 1/60 s falls short of 1 s).
        if (Time::unscaledTime() + 1e-4 >= dueTime) {
            (*action)();
        } else {
            PostCheck(action, dueTime);
        }
    });
}

}  // namespace

void PostAfterRealSeconds(float seconds, std::function<void()> action) {
    PostCheck(std::make_shared<std::function<void()>>(std::move(action)),
              static_cast<double>(Time::unscaledTime()) + seconds);
}

}  // namespace rb
