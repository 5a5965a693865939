/*
 * Refuses every capture request, giving the reason.
 */
#include "app/native/HeadlessCapture.h"

// `error` must point to a string.
std::unique_ptr<HeadlessCapture> HeadlessCapture::Create(const AppOptions&, std::string* error) {
    *error = "the WebAssembly build for node draws nothing: no screenshots, no --stats";
    return nullptr;
}
