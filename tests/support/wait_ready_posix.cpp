#include <poll.h>

#include "wait_ready.h"

namespace sortwick::test {

bool waitUntilReady(std::intptr_t handle, std::chrono::milliseconds timeout) {
    pollfd ready{static_cast<int>(handle), POLLIN, 0};
    return ::poll(&ready, 1, static_cast<int>(timeout.count())) == 1;
}

}  // namespace sortwick::test
