#include <time.h>

#include "platform/local_time.h"

namespace sortwick::platform {

std::optional<common::CalendarDate> localDate(std::int64_t secondsUtc) {
    const auto moment = static_cast<__time64_t>(secondsUtc);
    struct tm local {};
    // The C runtime's converter with a buffer of the caller's: safe on any thread. It fails
    // (EINVAL) for moments before 1970 or after 3000.
    if (_localtime64_s(&local, &moment) != 0) {
        return std::nullopt;
    }
    return common::CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace sortwick::platform
