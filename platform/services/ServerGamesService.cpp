#include "platform/services/ServerGamesService.h"

#include <utility>

#include "platform/core/MainThreadQueue.h"

namespace rb {

// What the service does alike on every platform; the requests are each platform's.

void ServerGamesService::ActivateAsSocialProvider() {}

void ServerGamesService::InitializeAccountService(std::function<void()> onReady) {
    if (onReady) MainThreadQueue::Post(std::move(onReady));
}

void ServerGamesService::ReportScore(std::int64_t, std::string_view, std::function<void(bool)> onDone) {
    if (onDone) MainThreadQueue::Post([onDone = std::move(onDone)] { onDone(true); });
}

}  // namespace rb
