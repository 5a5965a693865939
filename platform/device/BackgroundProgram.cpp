/*
 * Collects a program's output up to a fixed size, dropping the rest without notice, and records
 * how the program ended.
 */
#include "platform/device/BackgroundProgram.h"

namespace rb {

namespace {
constexpr std::size_t kOutputLimit = 1 << 20;
}

void BackgroundProgram::Append(std::string_view text) {
    // With 1048570 bytes held, a 10-byte text adds only 6.
    if (output_.size() < kOutputLimit) output_.append(text.substr(0, kOutputLimit - output_.size()));
}

void BackgroundProgram::Ended(int status, std::string reason) {
    state_ = State::Ended;
    exitStatus_ = status;
    endReason_ = std::move(reason);
}

}  // namespace rb
