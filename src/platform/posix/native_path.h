#pragma once

namespace sortwick::platform {

// The separator of native paths; a folder path ends in exactly one of these.
inline constexpr char kSeparator = '/';

}  // namespace sortwick::platform
