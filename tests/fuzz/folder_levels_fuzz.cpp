// Folder-level normalisation on any text: a folder it accepts is never absolute, has no
// empty, "." or ".." level and no more than kMaxFolderLevels levels, and normalising it
// again changes nothing, whichever separator joined it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/folder_levels.h"
#include "fuzz_check.h"

namespace sortwick::fuzz {
namespace {

void check(std::string_view text) {
    const auto levels = common::folderLevels(text);
    const auto joined = common::normalisedFolder(text, '/');
    require(levels.has_value() == joined.has_value(), "levels and the joined text agree");
    if (!levels) {
        return;
    }
    require(!levels->empty() && levels->size() <= common::kMaxFolderLevels,
            "one to kMaxFolderLevels levels");
    for (const std::string_view level : *levels) {
        require(!level.empty() && level != "." && level != "..", "no empty, . or .. level");
        for (const char c : level) {
            require(!common::isLevelSeparator(c), "no separator inside a level");
        }
    }
    const std::string_view first = levels->front();
    require(!(first.size() >= 2 && first[1] == ':' &&
              ((first[0] >= 'A' && first[0] <= 'Z') || (first[0] >= 'a' && first[0] <= 'z'))),
            "no drive");
    require(!joined->empty() && !common::isLevelSeparator(joined->front()), "never absolute");

    require(common::normalisedFolder(*joined, '/') == joined, "normalising twice changes nothing");
    const auto backslashed = common::normalisedFolder(text, '\\');
    require(backslashed.has_value() && common::normalisedFolder(*backslashed, '/') == joined,
            "the separator does not change the levels");
}

}  // namespace
}  // namespace sortwick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sortwick::fuzz::check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
