#pragma once

#include <chrono>
#include <cstdint>

namespace sortwick::test {

// Waits until `handle` (a FolderWatcher's waitHandle) is ready, as an event loop would;
// false when `timeout` passed first.
bool waitUntilReady(std::intptr_t handle, std::chrono::milliseconds timeout);

}  // namespace sortwick::test
