#include "errno_posix.h"

#include <cstring>

namespace sortwick::platform::posix {

namespace {

// strerror_r comes in two forms: the GNU one returns the text (which may be a static
// string, leaving the buffer untouched), the XSI one fills the buffer and returns 0.
[[maybe_unused]] const char* pickText(const char* gnuResult, const char*) { return gnuResult; }
[[maybe_unused]] const char* pickText(int xsiResult, const char* buffer) {
    return xsiResult == 0 ? buffer : "Unknown error";
}

class ErrnoCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "system"; }
    std::string message(int error) const override { return errnoText(error); }
};

}  // namespace

std::string errnoText(int error) {
    char buffer[256] = {};
    return pickText(strerror_r(error, buffer, sizeof buffer), buffer);
}

Status errnoStatus(int error) { return Status{error, errnoText(error)}; }

std::error_code errnoError(int error) { return {error, systemErrorCategory()}; }

}  // namespace sortwick::platform::posix

namespace sortwick::platform {

const std::error_category& systemErrorCategory() {
    static const posix::ErrnoCategory category;
    return category;
}

}  // namespace sortwick::platform
