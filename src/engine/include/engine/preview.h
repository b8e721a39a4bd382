#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sortwick::engine {

// What the next normal pass would do with one waiting file.
enum class PreviewFate : std::uint8_t {
    Moves,     // it would go to `to`
    Clashes,   // `to` is taken by `clashWith`: the pass would ask what to do
    InUse,     // another program has it open, or it is still being downloaded
    HeldBack,  // an undo put it back, and it has not changed since
    InPlace,   // it lies in its own folder already (a nested group folder, a fixed part)
    Blocked,   // its folder cannot be made (a file or a link has a level's name), or a
               // folder, link or hidden file has its name there: it stays, nothing is asked
};

// One waiting file of a preview. Paths are relative to the drop folder, their levels joined
// by "/", as in an Operation.
struct PreviewEntry {
    std::string from;
    std::string to;         // Moves, Clashes: its destination; empty otherwise
    std::string clashWith;  // Clashes: the file that would be waiting there (`to` itself, or
                            // the earlier file of the pass that would move there first)
    PreviewFate fate = PreviewFate::Moves;
    // Its dated group's folder could not be filled (its time is unreadable): `to` lies in
    // the group's fixed part.
    bool undated = false;
    // Where its paths lie: its place in Preview::folders (0 when that is empty, for the
    // drop folder).
    std::uint16_t folder = 0;
};

// A read-only pass over the drop folder: every waiting file the scan of a normal pass lists,
// in the order that pass would sort them.
struct Preview {
    std::vector<PreviewEntry> entries;
    std::size_t moves = 0;
    std::size_t clashes = 0;
    std::size_t stays = 0;      // every other fate
    bool noDropFolder = false;  // the drop folder is not there: nothing was looked at
    bool cancelled = false;     // ended early: a real pass was asked for, or the program ends
    // The folders the entries lie in (each ending in a separator), when a caller put the
    // previews of several sorted folders together; empty for the drop folder's alone.
    std::vector<std::string> folders = {};
};

}  // namespace sortwick::engine
