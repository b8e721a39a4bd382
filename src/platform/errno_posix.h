#pragma once

#include <string>
#include <system_error>

#include "platform/file_system.h"

namespace sortwick::platform::posix {

// The system's description of the error number `error`, thread-safe.
std::string errnoText(int error);

// A failed status carrying `error` and its description.
Status errnoStatus(int error);

// `error` as an error code of systemErrorCategory.
std::error_code errnoError(int error);

}  // namespace sortwick::platform::posix
