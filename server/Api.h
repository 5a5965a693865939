#pragma once

// The leaderboard's HTTP API, version 1, every body JSON: players connect with a name, send the replays
// of their landings, which are flown again here and ranked by what this server saw, and read the boards.
// Every refusal has its status and {"error": "..."}; the paths and bodies are listed in the README.
//
//   httplib::Server http;
//   LeaderboardApi api(store, verifier, campaign, {});
//   api.Mount(http);
//   http.listen("127.0.0.1", 8081);

#include <cstddef>

#include "server/Campaign.h"
#include "server/RateLimiter.h"
#include "server/Store.h"
#include "server/Verifier.h"

namespace httplib {
class Server;
}

namespace rb::server {

struct ApiLimits {
    std::size_t bodyBytes = 32 * 1024;
    RateSettings perToken{.perSecond = 5, .burst = 20};
    RateSettings perAddress{.perSecond = 50, .burst = 200};
    int timeoutSeconds = 10;
    // Behind a proxy or load balancer the address limited is the last one of X-Forwarded-For.
    bool behindProxy = false;
};

class LeaderboardApi {
  public:
    LeaderboardApi(Store& store, Verifier& verifier, const Campaign& campaign, ApiLimits limits);
    void Mount(httplib::Server& http);

  private:
    Store& store_;
    Verifier& verifier_;
    const Campaign& campaign_;
    ApiLimits limits_;
    RateLimiter perToken_;
    RateLimiter perAddress_;
};

}  // namespace rb::server
