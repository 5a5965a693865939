/*
 * Keeps one token bucket per key under a mutex and refills it from the time elapsed when the key
 * is next seen, so no timer is needed.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace rb::server {

bool RateLimiter::Allow(const std::string& key) {
    const Clock::time_point now = Clock::now();
    const std::lock_guard lock(mutex_);
    // A bucket that would be full by now equals a missing one, so forgetting it changes no answer.
    if (buckets_.size() > kForgetAbove)
        std::erase_if(buckets_, [&](const auto& entry) {
            const double seconds = std::chrono::duration<double>(now - entry.second.filled).count();
            return entry.second.left + seconds * settings_.perSecond >= settings_.burst;
        });
    auto [found, fresh] = buckets_.try_emplace(key, Bucket{settings_.burst, now});
    Bucket& bucket = found->second;
    if (!fresh) {
        const double seconds = std::chrono::duration<double>(now - bucket.filled).count();
        // At 5 per second with a burst of 20, an empty bucket holds 10 after 2 seconds and 20 from
        // the fourth on.
        bucket.left = std::min(settings_.burst, bucket.left + seconds * settings_.perSecond);
        bucket.filled = now;
    }
    if (bucket.left < 1) return false;
    bucket.left -= 1;
    return true;
}

}  // namespace rb::server
