// A journal file of 20 GB (sparse: it takes no room on disk) under a limit on the process's
// memory far below that: the reader, the writer and a sort pass that journals its moves all
// work, within the bound the journal keeps, and nothing of the journal's size is reserved.
// A binary of its own, as the limit holds for the whole process.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/journal.h"
#include "journal_record.h"
#include "platform/file_system.h"
#include "scripted_observer.h"
#include "temp_dir.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SORTWICK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SORTWICK_SANITIZED 1
#endif
#endif

namespace sortwick::engine {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kHugeFile = 20ULL << 30;
// Far below the file, and room enough for what the journal keeps in memory at most.
constexpr rlim_t kMemoryLimit = 1ULL << 30;

Operation moved(std::uint64_t pass, const std::string& name) {
    Operation operation;
    operation.time = 1700000000;
    operation.pass = pass;
    operation.from = "Incoming/" + name;
    operation.to = "Misc/" + name;
    return operation;
}

// Journals every operation of the passes it watches, as the program does.
class JournalingObserver : public test::ScriptedObserver {
public:
    explicit JournalingObserver(Journal& journal) : m_journal(journal) {}
    void passStarted(PassKind kind) override {
        test::ScriptedObserver::passStarted(kind);
        m_pass = m_journal.nextPassId();
    }
    void operationDone(const Operation& operation) override {
        test::ScriptedObserver::operationDone(operation);
        m_journal.appendNow(operation, m_pass);
    }

private:
    Journal& m_journal;
    std::uint64_t m_pass = 0;
};

TEST(JournalMemory, HugeSparseJournalFileStopsNothing) {
#ifdef SORTWICK_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
    test::TempDir dir;
    const std::unique_ptr<platform::FileSystem> files = platform::makeNativeFileSystem();
    const std::string folder = dir.folder() + "journal";
    {
        JournalLimits limits;
        limits.flushInterval = std::chrono::milliseconds(0);
        Journal journal(*files, limits);
        ASSERT_TRUE(journal.open(folder));
        journal.append(moved(journal.nextPassId(), "first.txt"));
    }
    const fs::path file = dir.path() / "journal" / "journal-0000000001.log";
    ASSERT_TRUE(fs::exists(file));
    fs::resize_file(file, kHugeFile);
    std::string last = "\n";
    journal::appendRecordLine(moved(7, "last.txt"), last);
    std::ofstream(file, std::ios::binary | std::ios::app) << last;
    ASSERT_GT(fs::file_size(file), kHugeFile);

    rlimit limit{kMemoryLimit, kMemoryLimit};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);

    {
        JournalReader reader(*files);
        ASSERT_TRUE(reader.open(folder));
        ASSERT_EQ(reader.size(), 1u) << "the newest records within the bound";
        EXPECT_EQ(reader.newest(0), moved(7, "last.txt"));
    }

    Journal journal(*files);
    ASSERT_TRUE(journal.open(folder));
    EXPECT_LE(fs::file_size(file), JournalLimits{}.totalBytes) << "cut down to its newest part";
    const std::unique_ptr<platform::FileServices> services = platform::makeNativeFileServices();
    JournalingObserver observer(journal);
    Engine engine(*files, *services, observer, observer);
    ASSERT_TRUE(engine.setDropFolder(dir.folder()).ready);
    dir.write("Sortwick/arrived.txt");
    const PassSummary summary = engine.runPass(PassKind::Normal);
    EXPECT_EQ(summary.moved, 1u);
    journal.sync();
    EXPECT_TRUE(dir.exists("Sortwick/Misc/arrived.txt"));

    JournalReader reader(*files);
    ASSERT_TRUE(reader.open(folder));
    ASSERT_EQ(reader.size(), 2u);
    EXPECT_EQ(reader.newest(1), moved(7, "last.txt"));
    EXPECT_EQ(reader.newest(0).to, "Misc/arrived.txt");
    EXPECT_GT(reader.newest(0).pass, 7u);
}

}  // namespace
}  // namespace sortwick::engine
