// The settings reader on any bytes, and the round trip the program relies on: whatever a
// load gives, saving it as the window does and loading again gives the same list and
// interval. The reader never gives a value that no file can hold, so the only refusal
// allowed is a file that would grow past the size limit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "common/leading_number.h"
#include "fuzz_check.h"
#include "settings/settings_file.h"

namespace sortwick::fuzz {
namespace {

// The interval text as the window writes it back before a save: the leading number of
// the field (which shows the loaded interval), or "30" for 0.
std::string windowIntervalText(std::int32_t seconds) {
    double number = common::leadingNumber(std::to_string(seconds));
    if (std::isinf(number)) {
        number = std::copysign(std::numeric_limits<double>::max(), number);
    }
    return number == 0 ? std::string("30") : common::formatNumber(number);
}

void checkRoundTrip(std::string_view bytes) {
    common::GroupList groups;
    std::int32_t seconds = 0;
    const settings::LoadResult loaded = settings::parseSettings(bytes, groups, seconds);
    require(seconds != 0, "a load never leaves the interval 0");
    require(groups.size() <= settings::kMaxGroups, "the list holds at most kMaxGroups groups");
    if (!loaded.complete()) {
        return;  // the program does not save over a file it could not load whole
    }
    require(loaded.groupsInFile == groups.size(), "a complete load keeps every group");
    require(!settings::firstUnsavableGroup(groups), "the reader gives only savable groups");

    std::string saved;
    const settings::SaveResult result =
        settings::formatSettings(groups, windowIntervalText(seconds), saved);
    if (!result.ok()) {
        require(result.outcome == settings::SaveOutcome::TooLarge,
                "a save of loaded groups is refused only for its size");
        return;
    }

    common::GroupList again;
    std::int32_t secondsAgain = 0;
    require(settings::parseSettings(saved, again, secondsAgain).complete(),
            "a saved file loads whole");
    require(again == groups, "a saved file gives back the same groups");
    require(secondsAgain == seconds, "a saved file gives back the same interval");
}

}  // namespace
}  // namespace sortwick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sortwick::fuzz::checkRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
