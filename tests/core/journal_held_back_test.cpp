// The files undos put back, as a reopened journal tells them: from its side file and the
// records after the place it names, or from the whole journal when the side file cannot be
// trusted; never fewer than the whole journal tells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/journal.h"
#include "faulty_file_system.h"
#include "file_bytes.h"
#include "platform/file_system.h"
#include "temp_dir.h"

namespace sortwick::engine {
namespace {

using test::slurp;
using test::spill;
using test::TempDir;
namespace fs = std::filesystem;

Operation record(std::uint64_t pass, OperationKind kind, const std::string& from,
                 const std::string& to) {
    Operation operation;
    operation.time = 1700000000;
    operation.pass = pass;
    operation.kind = kind;
    operation.from = from;
    operation.to = to;
    operation.volume = 2049;
    operation.id = 1000 + from.size();
    operation.size = 4096;
    operation.modified = 1690000000;
    return operation;
}

Operation moved(std::uint64_t pass, const std::string& name) {
    return record(pass, OperationKind::Moved, name, "Misc/" + name);
}

Operation putBack(std::uint64_t pass, const std::string& name) {
    return record(pass, OperationKind::PutBack, "Misc/" + name, name);
}

std::vector<std::string> places(const std::vector<Operation>& held) {
    std::vector<std::string> found;
    for (const Operation& operation : held) {
        found.push_back(operation.to);
    }
    return found;
}

JournalLimits limits(std::uint64_t heldBackBytes) {
    JournalLimits limits;
    limits.flushInterval = std::chrono::milliseconds(0);
    limits.heldBackBytes = heldBackBytes;
    return limits;
}

// What happens to the side file (or the journal) between the last run and the next open.
enum class Change : std::uint8_t {
    None,
    Removed,
    Damaged,   // a byte of it changed
    CutShort,  // its second half gone
    // The journal file rewritten since, with a put-back record before the side file's
    // place: only the whole journal tells it.
    JournalRewritten,
};

struct ReopenCase {
    const char* name;
    Change change;
    std::vector<std::string> held;
};

void PrintTo(const ReopenCase& c, std::ostream* out) { *out << c.name; }

class HeldBackReopen : public ::testing::TestWithParam<ReopenCase> {
protected:
    TempDir m_dir;
    std::unique_ptr<platform::FileSystem> m_fs = platform::makeNativeFileSystem();
    std::string m_folder = m_dir.folder() + "journal";
    fs::path m_sideFile = m_dir.path() / "journal" / "held-back.state";
};

TEST_P(HeldBackReopen, HoldsWhatTheWholeJournalTells) {
    const ReopenCase& c = GetParam();
    {
        // A side file after every sync: it holds a and b.
        Journal journal(*m_fs, limits(0));
        ASSERT_TRUE(journal.open(m_folder));
        for (const char* name : {"a", "b", "c"}) {
            journal.append(moved(1, name));
        }
        journal.append(putBack(1, "a"));
        journal.append(putBack(1, "b"));
        journal.sync();
    }
    ASSERT_TRUE(fs::exists(m_sideFile));
    const std::string sideFile = slurp(m_sideFile);
    {
        // None is due: b sorted again and c put back are only in the journal after its place.
        Journal journal(*m_fs, limits(1ULL << 30));
        ASSERT_TRUE(journal.open(m_folder));
        EXPECT_EQ(places(journal.stillPutBack()), (std::vector<std::string>{"a", "b"}));
        journal.append(moved(2, "b"));
        journal.append(putBack(1, "c"));
        journal.sync();
    }
    ASSERT_EQ(slurp(m_sideFile), sideFile);

    const fs::path journalFile = m_dir.path() / "journal" / "journal-0000000001.log";
    switch (c.change) {
        case Change::None:
            break;
        case Change::Removed:
            fs::remove(m_sideFile);
            break;
        case Change::Damaged: {
            std::string damaged = sideFile;
            damaged[damaged.size() / 2] ^= 0x01;
            spill(m_sideFile, damaged);
            break;
        }
        case Change::CutShort:
            spill(m_sideFile, sideFile.substr(0, sideFile.size() / 2));
            break;
        case Change::JournalRewritten: {
            std::string text = slurp(journalFile);
            std::string line;
            {
                // The line as the journal writes it, from a journal of its own.
                TempDir other;
                Journal writer(*m_fs, limits(1ULL << 30));
                ASSERT_TRUE(writer.open(other.folder() + "j"));
                writer.append(putBack(1, "z"));
                writer.sync();
                const std::string otherText = slurp(other.path() / "j" / "journal-0000000001.log");
                line = otherText.substr(otherText.find('\n') + 1);
            }
            text.insert(text.find('\n') + 1, line);
            spill(journalFile, text);
            break;
        }
    }
    Journal journal(*m_fs);
    ASSERT_TRUE(journal.open(m_folder));
    EXPECT_EQ(places(journal.stillPutBack()), c.held);
    JournalReader reader(*m_fs);
    ASSERT_TRUE(reader.open(m_folder));
    EXPECT_EQ(journal.stillPutBack(), reader.stillPutBack());
    EXPECT_GT(journal.nextPassId(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldBackReopen,
    ::testing::Values(ReopenCase{"SideFileKept", Change::None, {"a", "c"}},
                      ReopenCase{"SideFileRemoved", Change::Removed, {"a", "c"}},
                      ReopenCase{"SideFileDamaged", Change::Damaged, {"a", "c"}},
                      ReopenCase{"SideFileCutShort", Change::CutShort, {"a", "c"}},
                      ReopenCase{
                          "JournalRewrittenSince", Change::JournalRewritten, {"z", "a", "c"}}),
    [](const ::testing::TestParamInfo<ReopenCase>& param) { return param.param.name; });

// With a side file, an open reads only the journal after its place: the older files not at
// all, however many there are.
TEST(HeldBack, OpenReadsOnlyTheJournalAfterTheSideFile) {
    TempDir dir;
    auto real = platform::makeNativeFileSystem();
    const std::string folder = dir.folder() + "journal";
    JournalLimits small = limits(0);
    small.fileBytes = 2'000;
    {
        Journal journal(*real, small);
        ASSERT_TRUE(journal.open(folder));
        journal.append(moved(1, "kept"));
        journal.append(putBack(1, "kept"));
        for (int n = 0; n < 200; ++n) {
            journal.append(moved(2 + static_cast<std::uint64_t>(n) / 10, "f" + std::to_string(n)));
        }
        journal.sync();
    }
    std::set<std::string> read;
    test::FaultyFileSystem watched(*real);
    watched.onReadFile = [&read](const std::string& path) -> std::optional<platform::Status> {
        read.insert(fs::path(path).filename().string());
        return std::nullopt;
    };
    Journal journal(watched, small);
    ASSERT_TRUE(journal.open(folder));
    EXPECT_EQ(places(journal.stillPutBack()), std::vector<std::string>{"kept"});
    EXPECT_EQ(journal.nextPassId(), 22u);
    EXPECT_TRUE(read.contains("held-back.state"));
    EXPECT_FALSE(read.contains("journal-0000000001.log")) << "the file of the put-back record";
    EXPECT_LE(read.size(), 3u);  // the side file and the newest file (or the two newest)
}

}  // namespace
}  // namespace sortwick::engine
