// Name patterns and dated folders on any text: the text up to the first NUL is a group's
// Extension or Folder, the rest a file's name. A pattern never fails to end, a lone "*"
// takes every name and a text without "*" or "?" takes exactly itself; every folder a
// template fills from a date is one it gives (so the scan keeps what the pass made).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/date_folder.h"
#include "common/name_pattern.h"
#include "fuzz_check.h"

namespace sortwick::fuzz {
namespace {

void check(std::string_view input) {
    const std::size_t nul = input.find('\0');
    const std::string_view rule = input.substr(0, nul);
    const std::string_view name =
        nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1);

    (void)common::matchesNamePattern(rule, name);
    require(common::matchesNamePattern("*", name), "a lone * takes every name");
    if (!common::isNamePattern(name)) {
        require(common::matchesNamePattern(name, name), "a plain text takes itself");
    }
    if (!common::isNamePattern(rule)) {
        require(common::matchesNamePattern(rule, name) == (rule == name),
                "a text without * or ? takes only itself");
    }

    const auto dated = common::FolderTemplate::of(rule);
    require(!dated || common::holdsDateToken(rule), "a template holds a date token");
    if (!dated) {
        return;
    }
    require(dated->fixedLevels() < dated->levels().size(), "a dated level follows the fixed ones");
    for (const common::CalendarDate date :
         {common::CalendarDate{2026, 12, 31}, common::CalendarDate{1, 1, 1},
          common::CalendarDate{9999, 2, 29}}) {
        const auto filled = dated->filled(date, '/');
        require(filled.has_value(), "a date in range fills every template");
        require(dated->gives(*filled, '/'), "a folder a date fills is one the template gives");
    }
    require(!dated->filled({10000, 1, 1}, '/'), "no year of five digits");
}

}  // namespace
}  // namespace sortwick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sortwick::fuzz::check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
