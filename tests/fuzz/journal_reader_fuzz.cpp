// The journal's reader on any bytes as a journal file, and what the program relies on: every
// record it gives reads back the same once written again; whatever the file ends in (a torn
// line, a damaged one, garbage), the writer's next record is read whole after the records
// read before, under a pass id greater than theirs.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/journal.h"
#include "fuzz_check.h"
#include "held_back_file.h"
#include "journal_record.h"
#include "platform/file_system.h"

namespace sortwick::fuzz {
namespace {

namespace fs = std::filesystem;

// One folder for the whole run, on a memory file system where there is one (the writer
// syncs, which costs nothing there), removed when the run ends.
class RunFolder {
public:
    RunFolder() {
        std::error_code error;
        const fs::path base =
            fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        m_path = base / ("sortwick-journal-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(m_path);
    }
    ~RunFolder() {
        std::error_code error;
        fs::remove_all(m_path, error);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

const fs::path& folder() {
    static const RunFolder run;
    return run.path();
}

engine::Operation probe(std::uint64_t pass) {
    engine::Operation operation;
    operation.time = 1700000000;
    operation.pass = pass;
    operation.from = "In\tcoming/probe\\file.txt";
    operation.to = "Misc/probe\nfile.txt";
    operation.volume = 1;
    operation.id = 2;
    operation.size = 3;
    operation.modified = 4;
    return operation;
}

void checkReader(std::string_view bytes) {
    const fs::path& journalFolder = folder();
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(journalFolder, error)) {
        fs::remove(entry.path(), error);
    }
    {
        std::ofstream out(journalFolder / "journal-0000000001.log", std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::unique_ptr<platform::FileSystem> files = platform::makeNativeFileSystem();
    const std::string path = journalFolder.string() + "/";

    std::vector<engine::Operation> before;
    std::vector<engine::Operation> held;
    std::uint64_t greatestPass = 0;
    {
        engine::JournalReader reader(*files);
        require(reader.open(path), "a folder of journal files is read");
        for (std::size_t index = 0; index < reader.size(); ++index) {
            const engine::Operation operation = reader.at(index);
            std::string line;
            engine::journal::appendRecordLine(operation, line);
            line.pop_back();
            const auto content = engine::journal::checkedContent(line);
            require(content.has_value(), "a record written again has its checksum");
            require(engine::journal::parseRecord(*content) == operation,
                    "a record written again reads back the same");
            greatestPass = std::max(greatestPass, operation.pass);
            before.push_back(operation);
        }
        // The undo's choices on any records: they end, and take only records of the journal.
        if (const auto sort = reader.sortToUndo()) {
            require(sort->notRecorded || !sort->operations.empty(),
                    "a sort to undo has operations");
            require(sort->files <= sort->operations.size(), "files are among the operations");
        }
        held = reader.stillPutBack();
    }
    // The same bytes as the side file beside the journal: never trusted unless whole.
    (void)engine::journal::decodeHeldBack(bytes);

    engine::JournalLimits limits;
    limits.flushInterval = std::chrono::milliseconds(0);
    {
        engine::Journal journal(*files, limits);
        require(journal.open(path), "the writer opens a folder it can write");
        require(journal.stillPutBack() == held, "the writer holds back what the reader finds");
        const std::uint64_t pass = journal.nextPassId();
        // (A forged id at the very top of the range leaves no greater one.)
        require(pass > greatestPass || greatestPass == UINT64_MAX,
                "a new pass id is greater than every one read");
        journal.append(probe(pass));
        greatestPass = pass;
    }
    engine::JournalReader reader(*files);
    require(reader.open(path), "the folder is read again");
    require(reader.size() == before.size() + 1, "the records read before are all still read");
    for (std::size_t index = 0; index < before.size(); ++index) {
        require(reader.at(index) == before[index], "the records before stay as they were");
    }
    require(reader.newest(0) == probe(greatestPass), "the writer's record is read whole");
}

}  // namespace
}  // namespace sortwick::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sortwick::fuzz::checkReader(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
