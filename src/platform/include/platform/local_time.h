#pragma once

#include <cstdint>
#include <optional>

#include "common/date_folder.h"

namespace sortwick::platform {

// The day of the calendar that the moment `secondsUtc` (seconds since 1970-01-01 UTC) falls
// on in the user's local time zone, with the zone's rules for that moment (summer time
// included). Nothing when the system cannot convert it (a moment far outside its range).
// Safe from any thread.
std::optional<common::CalendarDate> localDate(std::int64_t secondsUtc);

}  // namespace sortwick::platform
