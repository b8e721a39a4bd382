#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/pass_observer.h"

namespace sortwick::app {

// One file of the clash question, as it is shown: the folder on a line of its own (cut in
// the middle when it is too long), the name in full below it, then what is known of its
// size and time. The whole path is the tip of each.
struct ClashFile {
    std::string path;    // full native path
    std::string folder;  // with its closing separator; empty when the path names no folder
    std::string name;
    std::optional<std::uint64_t> size;     // nothing when it could not be read
    std::optional<std::int64_t> modified;  // seconds since 1970-01-01 UTC; nothing as above

    bool operator==(const ClashFile&) const = default;
};

// What the clash question shows and offers, the same in every front end: which file waits
// at the destination (its path is the question's subject), which comes, how many clashes of
// the pass follow, and the answers in the order of their buttons. Each front end words it.
struct ClashQuestion {
    ClashFile incoming;
    ClashFile waiting;
    std::size_t laterClashes = 0;  // the box "for every clash" covers these too
    std::array<engine::ClashAnswer, 3> answers{engine::ClashAnswer::Overwrite,
                                               engine::ClashAnswer::Rename,
                                               engine::ClashAnswer::MoveToErr};
    // Enter chooses the answer that keeps both files and replaces nothing; the focus starts
    // on the first button, so a stray Enter never replaces a file.
    engine::ClashAnswer defaultAnswer = engine::ClashAnswer::MoveToErr;
    engine::ClashAnswer firstFocus = engine::ClashAnswer::Overwrite;

    bool operator==(const ClashQuestion&) const = default;
};

// The question about `clash`.
ClashQuestion clashQuestion(const engine::Clash& clash);

}  // namespace sortwick::app
