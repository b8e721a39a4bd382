#include <windows.h>

#include "wait_ready.h"

namespace sortwick::test {

bool waitUntilReady(std::intptr_t handle, std::chrono::milliseconds timeout) {
    return WaitForSingleObject(reinterpret_cast<HANDLE>(handle),
                               static_cast<DWORD>(timeout.count())) == WAIT_OBJECT_0;
}

}  // namespace sortwick::test
