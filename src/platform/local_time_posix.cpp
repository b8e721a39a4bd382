#include <time.h>

#include <limits>

#include "platform/local_time.h"

namespace sortwick::platform {

std::optional<common::CalendarDate> localDate(std::int64_t secondsUtc) {
    if (secondsUtc < std::numeric_limits<time_t>::min() ||
        secondsUtc > std::numeric_limits<time_t>::max()) {
        return std::nullopt;
    }
    const auto moment = static_cast<time_t>(secondsUtc);
    struct tm local {};
    // localtime_r, unlike localtime, keeps no shared buffer: the worker and the UI thread may
    // both convert at once.
    if (localtime_r(&moment, &local) == nullptr) {
        return std::nullopt;
    }
    return common::CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace sortwick::platform
