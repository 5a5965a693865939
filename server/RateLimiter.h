#pragma once

// Requests allowed per key (a token, an address): a bucket of `burst` requests per key, filled again at
// `perSecond`. A request that finds its bucket empty is refused (429). The buckets are this process's:
// behind a load balancer each server process limits what reaches it.
//
//   RateLimiter perAddress({.perSecond = 20, .burst = 60});
//   if (!perAddress.Allow(request.remote_addr)) return TooMany();

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rb::server {

struct RateSettings {
    double perSecond = 10;
    double burst = 30;
};

class RateLimiter {
  public:
    explicit RateLimiter(RateSettings settings) : settings_(settings) {}
    bool Allow(const std::string& key);

  private:
    using Clock = std::chrono::steady_clock;
    struct Bucket {
        double left = 0;
        Clock::time_point filled;
    };
    // Buckets full again are forgotten once there are this many, so that a flood of keys stays bounded.
    static constexpr std::size_t kForgetAbove = 100000;

    RateSettings settings_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace rb::server
