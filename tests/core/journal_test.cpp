// The journal on real temporary folders: records round-trip, torn and damaged lines are
// skipped, pass ids keep growing, the bounds hold, and a journal that cannot be written
// never fails its caller.
#include "engine/journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "journal_record.h"
#include "platform/file_system.h"
#include "platform/journal_file.h"
#include "temp_dir.h"

namespace sortwick::engine {
namespace {

using test::slurp;
using test::spill;
using test::TempDir;
namespace fs = std::filesystem;

// An ordinary record of pass `pass`, told apart from others by `n`.
Operation record(std::uint64_t pass, std::uint64_t n, OperationKind kind = OperationKind::Moved) {
    // `n` sets the time, the id and both paths, and `pass` is independent of it: record(2, 3) has
    // the time 1700000003, the id 1003 and comes from "Incoming/file-3.pdf". Tests can thus
    // rebuild any record they expect instead of keeping it.
    Operation operation;
    operation.time = 1700000000 + static_cast<std::int64_t>(n);
    operation.pass = pass;
    operation.kind = kind;
    operation.from = "Incoming/file-" + std::to_string(n) + ".pdf";
    operation.to = "Documents/file-" + std::to_string(n) + ".pdf";
    operation.volume = 2049;
    operation.id = 1000 + n;
    operation.size = 4096;
    operation.modified = 1690000000;
    return operation;
}

// With no flush interval an append does not wait in memory, so a reader opened while the journal
// is still open finds the record without a flush() or sync() before it.
JournalLimits immediate() {
    JournalLimits limits;
    limits.flushInterval = std::chrono::milliseconds(0);
    return limits;
}

// The journal files of a folder (not the side file beside them), by name in order.
std::vector<fs::path> journalFiles(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // The prefix alone decides, so a name like "journal-x.log" would be listed too. A test
        // that puts such a file in the folder can't count journal files with this.
        if (entry.path().filename().string().starts_with("journal-")) {
            files.push_back(entry.path());
        }
    }
    // The directory gives its entries in no set order. The numbers in the names are padded with
    // zeros to ten digits, so order by name is order by number, and back() is the newest file.
    std::sort(files.begin(), files.end());
    return files;
}

// Each test has a temporary folder of its own. The journal folder in it is only named here, not
// made, so a test may open a reader before there is a journal, or put something else in its place.
class JournalTest : public ::testing::Test {
protected:
    // A new reader is opened for each call, so the result is what the files hold at that moment,
    // also while a Journal is writing them. A failed open is reported with EXPECT, as ASSERT can't
    // be used in a function that returns a value.
    std::vector<Operation> readAll() {
        JournalReader reader(*m_fs);
        EXPECT_TRUE(reader.open(m_folder));
        std::vector<Operation> records;
        for (std::size_t index = 0; index < reader.size(); ++index) {
            records.push_back(reader.at(index));
        }
        return records;
    }

    // One whole session: the journal is opened, written, synced and closed again on return.
    // Calling it twice therefore also tests that a reopened journal goes on where the last one
    // ended. A failed ASSERT here leaves only this function, not the test that called it.
    void writeAll(const std::vector<Operation>& records, JournalLimits limits = immediate()) {
        Journal journal(*m_fs, limits);
        ASSERT_TRUE(journal.open(m_folder));
        for (const Operation& operation : records) {
            journal.append(operation);
        }
        journal.sync();
    }

    // For tests that edit the one file by hand. Any other number of files is reported as a
    // failure, and an empty folder gives an empty path, so front() is not called on an empty list.
    fs::path only() {
        const std::vector<fs::path> files = journalFiles(m_dir.path() / "journal");
        EXPECT_EQ(files.size(), 1u);
        return files.empty() ? fs::path() : files.front();
    }

    // Must be declared before m_folder, whose initializer asks it for its path: members are
    // initialized in the order in which they are declared.
    TempDir m_dir;
    std::unique_ptr<platform::FileSystem> m_fs = platform::makeNativeFileSystem();
    // Made by the journal: its parent is there.
    std::string m_folder = m_dir.folder() + "journal";
};

struct RoundTripCase {
    const char* name;
    Operation operation;
};

// Starts from the record of the Plain case and hands it to `change`, so a case names only the
// fields in which it differs.
Operation with(std::function<void(Operation&)> change) {
    Operation operation = record(7, 1);
    change(operation);
    return operation;
}

class RecordRoundTrip : public JournalTest, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(RecordRoundTrip, EveryFieldComesBackOnOneLine) {
    const Operation& operation = GetParam().operation;
    // The ordinary record behind the tested one shows that its line ended where it should: a line
    // end let through from a name would spoil the lines after it.
    writeAll({operation, record(8, 2)});
    EXPECT_EQ(readAll(), (std::vector<Operation>{operation, record(8, 2)}));
    const std::string text = slurp(only());
    // Each line ends in one line feed, so 1 + 2 = 3. The LineBreaks case would give more if the
    // line feed in its name were written as it is and not escaped.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3) << "header and two records";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordRoundTrip,
    ::testing::Values(
        RoundTripCase{"Plain", record(7, 1)},
        RoundTripCase{"Tabs", with([](Operation& o) { o.from = "a\tb/\tc.txt"; })},
        RoundTripCase{"LineBreaks", with([](Operation& o) { o.to = "Misc/line\nbreak\r\n.txt"; })},
        RoundTripCase{"Backslashes", with([](Operation& o) { o.from = "a\\tb\\\\c\\n\\"; })},
        RoundTripCase{"Utf8", with([](Operation& o) {
                          o.from = "Ünïcödé/日本語 ファイル.txt";
                          o.to = "Misc/🙂.txt";
                      })},
        RoundTripCase{"InvalidUtf8", with([](Operation& o) { o.from = "bad\xff\xfe.txt"; })},
        RoundTripCase{"EmptyPaths", with([](Operation& o) {
                          // A removed folder has no place it went to. The empty field must still
                          // be written, or the line would come up one field short.
                          o.kind = OperationKind::FolderRemoved;
                          o.to.clear();
                      })},
        RoundTripCase{"OverwrittenKeptInTrash", with([](Operation& o) {
                          o.kind = OperationKind::Overwritten;
                          // The tab shows that this path is escaped as the other two are; left as
                          // it is, it would split the field in two.
                          o.keptAt = "/root/.local/share/Trash/files/a\tb.pdf";
                      })},
        RoundTripCase{"ExtremeNumbers", with([](Operation& o) {
                          // The least and the greatest values catch a parser that reads the digits
                          // before it applies the sign, or that takes an unsigned field through a
                          // signed type. The -1 below is a time before 1970, which must keep its
                          // sign.
                          o.time = std::numeric_limits<std::int64_t>::min();
                          o.pass = std::numeric_limits<std::uint64_t>::max();
                          o.volume = std::numeric_limits<std::uint64_t>::max();
                          o.id = 0;
                          o.size = std::numeric_limits<std::uint64_t>::max();
                          o.modified = -1;
                      })},
        RoundTripCase{"Renamed", with([](Operation& o) { o.kind = OperationKind::Renamed; })},
        RoundTripCase{"MovedToErr", with([](Operation& o) { o.kind = OperationKind::MovedToErr; })},
        RoundTripCase{"PutBack", with([](Operation& o) { o.kind = OperationKind::PutBack; })},
        RoundTripCase{"Restored", with([](Operation& o) { o.kind = OperationKind::Restored; })},
        RoundTripCase{"FolderMade",
                      with([](Operation& o) { o.kind = OperationKind::FolderMade; })}),
    [](const ::testing::TestParamInfo<RoundTripCase>& param) { return param.param.name; });

TEST_F(JournalTest, TornLastRecordIsIgnoredAndEndedByTheNextWriter) {
    writeAll({record(1, 0), record(1, 1), record(1, 2)});
    const fs::path file = only();
    const std::string whole = slurp(file);
    // The text ends in a line feed, at size() - 1. The search starts one byte before it and so
    // finds the line feed that ends the second record; the byte after that is the first one of the
    // last record.
    const std::size_t lastStart = whole.rfind('\n', whole.size() - 2) + 1;
    // Every length is tried, from nothing left of the last record, where the file ends cleanly
    // after the second, up to a record that lacks only its line feed.
    for (std::size_t cut = lastStart; cut < whole.size(); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        // Each round starts again from the untouched text, which also drops the record that the
        // round before appended.
        spill(file, whole.substr(0, cut));
        std::vector<Operation> expected{record(1, 0), record(1, 1)};
        // With its content and checksum complete the record counts, though its line was not ended.
        // At any shorter cut the checksum is missing or incomplete.
        if (cut == whole.size() - 1) {
            expected.push_back(record(1, 2));  // only its line feed is missing
        }
        JournalReader reader(*m_fs);
        ASSERT_TRUE(reader.open(m_folder));
        EXPECT_EQ(readAll(), expected);
        // A torn end is what a killed writer leaves and is not counted as damage. Only a spoilt
        // line among ended ones is, as the DamagedLine cases show.
        EXPECT_EQ(reader.skippedLines(), 0u);

        // The next writer ends the torn line first, so its own records stay whole.
        writeAll({record(2, 3)});
        expected.push_back(record(2, 3));
        EXPECT_EQ(readAll(), expected);
    }
}

struct DamageCase {
    const char* name;
    std::function<std::string(const std::string& line)> damage;  // the line without its LF
};

// The line with `content` and its right checksum.
std::string checked(const std::string& content) {
    const std::uint32_t crc = journal::crc32(content);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = content + "\t";
    for (int shift = 28; shift >= 0; shift -= 4) {
        // Takes four bits at a time from the top, which gives eight digits with the leading zeros
        // kept: 0x2a becomes "0000002a".
        out += kHex[(crc >> shift) & 0xFU];
    }
    return out;
}

// The last nine characters are the tab and the eight hex digits that checked() adds. The line must
// be at least that long, as a shorter one would make the unsigned subtraction wrap around and come
// back whole, checksum and all.
std::string contentOf(const std::string& line) { return line.substr(0, line.size() - 9); }

class DamagedLine : public JournalTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedLine, IsSkippedAndTheOthersRead) {
    writeAll({record(1, 0), record(1, 1), record(1, 2)});
    const fs::path file = only();
    std::string text = slurp(file);
    // The inner search finds the end of the header and the outer one the end of the first record,
    // so the byte after that begins the second.
    const std::size_t start = text.find('\n', text.find('\n') + 1) + 1;  // the second record
    const std::size_t end = text.find('\n', start);
    // The line feed is not part of what is replaced, so the damage stays within one line and the
    // records before and after it must be read as before.
    text.replace(start, end - start, GetParam().damage(text.substr(start, end - start)));
    spill(file, text);

    JournalReader reader(*m_fs);
    ASSERT_TRUE(reader.open(m_folder));
    ASSERT_EQ(reader.size(), 2u);
    EXPECT_EQ(reader.at(0), record(1, 0));
    EXPECT_EQ(reader.at(1), record(1, 2));
    EXPECT_EQ(reader.skippedLines(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLine,
    ::testing::Values(
        DamageCase{"FlippedByte",
                   [](std::string line) {
                       // One bit changes and the checksum stays as it was, so the two no longer
                       // agree.
                       line[10] = static_cast<char>(line[10] ^ 0x01);
                       return line;
                   }},
        DamageCase{"ChecksumChanged",
                   [](std::string line) {
                       // Swaps the last digit for one that surely differs: "0" becomes "1", and
                       // all others become "0".
                       line.back() = line.back() == '0' ? '1' : '0';
                       return line;
                   }},
        DamageCase{"NoChecksum", [](const std::string& line) { return contentOf(line); }},
        DamageCase{"FieldMissing",
                   [](const std::string& line) {
                       const std::string content = contentOf(line);
                       // The checksum is made anew over the shortened content, so it is right and
                       // only the number of fields can give the line away. The cases below use
                       // checked() for the same reason, each with one fault in an otherwise good
                       // line.
                       return checked(content.substr(0, content.rfind('\t')));
                   }},
        DamageCase{"FieldTooMany",
                   [](const std::string& line) { return checked(contentOf(line) + "\t0"); }},
        DamageCase{"UnknownKind",
                   [](const std::string& line) {
                       std::string content = contentOf(line);
                       const std::size_t at = content.find("moved");
                       // Five letters are the length of "moved", the word by which the line tells
                       // its kind. The new word is one the reader doesn't know.
                       return checked(content.replace(at, 5, "zapped"));
                   }},
        DamageCase{"UnknownEscape",
                   [](const std::string& line) {
                       std::string content = contentOf(line);
                       // Puts a backslash and a "q" in place of the "I", which makes "\qncoming":
                       // the path now holds an escape that the journal doesn't write.
                       return checked(content.replace(content.find("Incoming"), 1, "\\q"));
                   }},
        DamageCase{"NumberNotANumber",
                   [](const std::string& line) { return checked("x" + contentOf(line)); }},
        DamageCase{"Empty", [](const std::string&) { return std::string(); }},
        DamageCase{"Garbage", [](const std::string&) { return std::string("\x01\x02 garbage"); }}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

TEST_F(JournalTest, PassIdsKeepGrowingAcrossReopen) {
    {
        Journal journal(*m_fs, immediate());
        ASSERT_TRUE(journal.open(m_folder));
        EXPECT_EQ(journal.nextPassId(), 1u);
        EXPECT_EQ(journal.nextPassId(), 2u);
        journal.append(record(2, 0));
        journal.append(record(41, 1));
        // An undo journals under an older id: the greatest one still counts.
        journal.append(record(2, 2, OperationKind::PutBack));
    }
    Journal journal(*m_fs, immediate());
    ASSERT_TRUE(journal.open(m_folder));
    // One more than the greatest id in the records, 41 + 1. Going by the last record would give 3,
    // an id that a later sort could then share with an earlier one.
    EXPECT_EQ(journal.nextPassId(), 42u);
}

TEST_F(JournalTest, PassIdOfALastRecordWithoutItsLineFeedIsNotHandedOutAgain) {
    writeAll({record(1, 0), record(5, 1)});
    const fs::path file = only();
    std::string text = slurp(file);
    // Drops the line feed behind the record of pass 5, as a writer killed just before writing it
    // would.
    text.pop_back();
    spill(file, text);
    Journal journal(*m_fs, immediate());
    ASSERT_TRUE(journal.open(m_folder));
    // The record counts although its line isn't ended. Passing over it would leave pass 1 as the
    // greatest and hand out 2, and later 5 a second time.
    EXPECT_EQ(journal.nextPassId(), 6u);
}

TEST_F(JournalTest, PassIdsSurviveAFileOfNoRecords) {
    JournalLimits small = immediate();
    small.fileBytes = 100;  // a record fills a file alone
    {
        Journal journal(*m_fs, small);
        ASSERT_TRUE(journal.open(m_folder));
        journal.append(record(journal.nextPassId(), 0));
        journal.append(record(journal.nextPassId(), 1));
    }
    // Reopening a full file begins a new one, which holds nothing but its header.
    { Journal(*m_fs, small).open(m_folder); }
    const std::vector<fs::path> files = journalFiles(m_dir.path() / "journal");
    ASSERT_GE(files.size(), 2u);
    const std::string newest = slurp(files.back());
    // A single line feed means the header and no record, so the next id can't be worked out from
    // the records of the newest file.
    EXPECT_EQ(std::count(newest.begin(), newest.end(), '\n'), 1);
    Journal journal(*m_fs, small);
    ASSERT_TRUE(journal.open(m_folder));
    // Ids 1 and 2 were handed out and journaled before the empty file was begun, so 3 comes next.
    EXPECT_EQ(journal.nextPassId(), 3u);
}

TEST_F(JournalTest, FilesPastTheAgeAreDeletedAndPassIdsStillGrow) {
    JournalLimits small = immediate();
    // Room for a few records only, so that twelve of them spread over three files or more.
    small.fileBytes = 400;
    {
        Journal journal(*m_fs, small);
        ASSERT_TRUE(journal.open(m_folder));
        for (std::uint64_t n = 0; n < 12; ++n) {
            journal.append(record(journal.nextPassId(), n));
        }
    }
    const std::vector<fs::path> before = journalFiles(m_dir.path() / "journal");
    ASSERT_GE(before.size(), 3u);
    // Setting the files' times back stands in for waiting. The default limits are in force for the
    // age, and 31 days must lie beyond what they keep.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 31);
    // All but the newest file are aged. The test adds to the index instead of taking from size(),
    // which would wrap around on an empty list.
    for (std::size_t index = 0; index + 1 < before.size(); ++index) {
        fs::last_write_time(before[index], old);
    }
    {
        Journal journal(*m_fs, small);
        ASSERT_TRUE(journal.open(m_folder));
        const std::vector<fs::path> kept = journalFiles(m_dir.path() / "journal");
        // The aged files are gone and the newest of the old ones is now the first. Opening may
        // have begun another file after it, so the number of files is left open.
        EXPECT_EQ(kept.front(), before.back());
        EXPECT_EQ(journal.nextPassId(), 13u);
    }
    // Now every file is aged, also one that the last open may have added, so the next open finds
    // nothing young enough to keep.
    for (const fs::path& file : journalFiles(m_dir.path() / "journal")) {
        fs::last_write_time(file, old);
    }
    Journal journal(*m_fs, small);
    ASSERT_TRUE(journal.open(m_folder));
    const std::vector<fs::path> after = journalFiles(m_dir.path() / "journal");
    ASSERT_EQ(after.size(), 1u);
    // Deleting everything doesn't start the numbering again. Were a name used twice, order by name
    // would no longer be order in time.
    EXPECT_GT(after.front(), before.back()) << "a new file, numbered after the deleted ones";
    EXPECT_EQ(journal.nextPassId(), 13u);  // 13 was handed out but never journaled
    EXPECT_TRUE(readAll().empty());
}

TEST_F(JournalTest, RotationKeepsBothBoundsAndTheNewestRecords) {
    JournalLimits small = immediate();
    // The total has room for four full files. Each session appends 20 passes of 7 records, 140 in
    // all and far more than 4000 bytes, so old files must be deleted within every session.
    small.fileBytes = 1000;
    small.totalBytes = 4000;
    std::uint64_t n = 0;
    for (int session = 0; session < 3; ++session) {
        // The journal stays open during the checks below, so the bounds must hold while it is in
        // use and not only once it is closed.
        Journal journal(*m_fs, small);
        ASSERT_TRUE(journal.open(m_folder));
        for (int pass = 0; pass < 20; ++pass) {
            const std::uint64_t id = journal.nextPassId();
            for (int step = 0; step < 7; ++step) {
                journal.append(record(id, n++));
            }
            journal.sync();
        }
        std::uintmax_t total = 0;
        const std::vector<fs::path> files = journalFiles(m_dir.path() / "journal");
        EXPECT_GE(files.size(), 3u);
        for (const fs::path& file : files) {
            EXPECT_LE(fs::file_size(file), small.fileBytes) << file;
            total += fs::file_size(file);
        }
        EXPECT_LE(total, small.totalBytes);
        const std::vector<Operation> records = readAll();
        ASSERT_FALSE(records.empty());
        // Some records must have been dropped, or the bounds were not put to the test.
        EXPECT_LT(records.size(), n);
        // The newest records, in order and without a gap.
        for (std::size_t index = 0; index < records.size(); ++index) {
            // The last record has the number n - 1, so the first of those kept has n minus their
            // count: after 140 appended and 30 kept, that is 110. The pass is taken from the
            // record itself, so this checks the numbering and the other fields, not the pass.
            EXPECT_EQ(records[index], record(records[index].pass, n - records.size() + index));
        }
    }
}

// A file past the total bound on its own (a limit lowered since, or a file made by hand)
// keeps its newest records within the bound; nothing older is lost beyond it.
TEST_F(JournalTest, FileLargerThanTheTotalBoundKeepsItsNewestRecords) {
    JournalLimits small = immediate();
    small.fileBytes = 1ULL << 30;  // everything into one file
    std::vector<Operation> records;
    for (std::uint64_t n = 0; n < 2000; ++n) {
        // A hundred records a pass: 0 to 99 are pass 1, and the last, 1999, is in pass 1 + 19 =
        // 20.
        records.push_back(record(1 + n / 100, n));
    }
    writeAll(records, small);
    const fs::path file = only();
    ASSERT_GT(fs::file_size(file), 200'000u);

    small.fileBytes = 8'000;
    small.totalBytes = 64'000;
    Journal journal(*m_fs, small);
    ASSERT_TRUE(journal.open(m_folder));
    // The next id is 20 + 1. It is asked for after the cut, so the greatest id must have come
    // through it.
    EXPECT_EQ(journal.nextPassId(), 21u) << "the ids of the records cut off are not reused";
    ASSERT_TRUE(fs::exists(file));
    // The old file may keep 64'000 - 8'000 = 56'000 bytes, which leaves room for one more full
    // file within the total. The file is still there under its name.
    EXPECT_LE(fs::file_size(file), small.totalBytes - small.fileBytes);
    const std::vector<Operation> kept = readAll();
    ASSERT_GT(kept.size(), 100u);
    // What is kept must be exactly the end of what was written: as many of the last records as
    // were read, in their order and with none missing at the cut.
    EXPECT_EQ(kept, std::vector<Operation>(records.end() - static_cast<std::ptrdiff_t>(kept.size()),
                                           records.end()));
}

// The reader holds at most its bound of text, whatever the files hold: the newest records.
TEST_F(JournalTest, ReaderReadsTheNewestRecordsWithinItsBound) {
    JournalLimits small = immediate();
    small.fileBytes = 3'000;
    std::vector<Operation> records;
    for (std::uint64_t n = 0; n < 200; ++n) {
        records.push_back(record(1 + n / 10, n));
    }
    writeAll(records, small);
    ASSERT_GE(journalFiles(m_dir.path() / "journal").size(), 5u);
    // The bounds are taken against files of at most 3'000 bytes: less than one file, more than
    // one, and more than three. Reading thus has to stop inside a file as well as go on into older
    // ones.
    for (const std::uint64_t bound : {1'000u, 4'500u, 10'000u}) {
        SCOPED_TRACE(bound);
        JournalReader reader(*m_fs, bound);
        ASSERT_TRUE(reader.open(m_folder));
        ASSERT_GT(reader.size(), 0u);
        // A record takes more than a hundred bytes, so the bound of 1'000 must give fewer than
        // ten.
        EXPECT_LT(reader.size() * 100, bound) << "about a hundred bytes a record";
        // Files and lines left out because of the bound are not damage: neither a file too old to
        // be read nor a line cut where reading began may be counted as skipped.
        EXPECT_EQ(reader.skippedFiles(), 0u);
        EXPECT_EQ(reader.skippedLines(), 0u);
        for (std::size_t index = 0; index < reader.size(); ++index) {
            // newest(0) is the last record written, and each step goes one record back. A gap or a
            // torn first record would show up here.
            EXPECT_EQ(reader.newest(index), records[records.size() - 1 - index]);
        }
    }
}

TEST_F(JournalTest, RecordLongerThanAFileGoesWholeIntoOneOfItsOwn) {
    JournalLimits small = immediate();
    small.fileBytes = 300;
    // The path alone is longer than the 300 bytes a file may have, so no file can hold this record
    // within the bound. It must be written whole all the same, not dropped or split.
    Operation big = record(2, 1);
    big.from = std::string(500, 'x');
    writeAll({record(1, 0), big, record(3, 2)}, small);
    EXPECT_EQ(readAll(), (std::vector<Operation>{record(1, 0), big, record(3, 2)}));
    // The first record, the long one and the last each have a file: the long one doesn't fit
    // behind the first, and leaves no room for the last.
    EXPECT_EQ(journalFiles(m_dir.path() / "journal").size(), 3u);
}

TEST_F(JournalTest, UnwritableFolderDropsAppendsAndStillHandsOutIds) {
    m_dir.write("file");
    // The parent named here is a plain file, so the folder can't be made. This fails for every
    // user, also for root, where taking away permissions would not.
    const std::string folder = m_dir.folder() + "file" + platform::kSeparator + "journal";
    Journal journal(*m_fs, immediate());
    EXPECT_FALSE(journal.open(folder));
    EXPECT_FALSE(journal.writable());
    EXPECT_FALSE(journal.failure().ok());
    EXPECT_EQ(journal.nextPassId(), 1u);
    EXPECT_EQ(journal.nextPassId(), 2u);
    // With no file to write to, appending and syncing must return as usual: a sort goes on even
    // when its journal can't be written.
    journal.append(record(2, 0));
    journal.sync();
    EXPECT_EQ(m_dir.files(), std::vector<std::string>{"file"});
    JournalReader reader(*m_fs);
    // For the reader, a journal that isn't there is an empty one and not an error.
    EXPECT_TRUE(reader.open(folder));
    EXPECT_EQ(reader.size(), 0u);
}

// A journal that could not be written for a while: the records lost are counted, retry()
// brings it back once it can be written and marks the loss, and no undo reaches past the
// mark until it is passed with an end mark.
TEST_F(JournalTest, RetryBringsTheJournalBackAndMarksWhatWentUnrecorded) {
    writeAll({record(1, 0), record(1, 1)});
    const fs::path folder = m_dir.path() / "journal";
    // The journal is moved aside whole and a plain file takes its name, so open() fails until the
    // two are changed back below.
    fs::rename(folder, m_dir.path() / "away");
    m_dir.write("journal", "a file in the journal's place");
    Journal journal(*m_fs, immediate());
    EXPECT_FALSE(journal.open(m_folder));
    journal.append(record(2, 2));
    journal.append(record(2, 3));
    EXPECT_EQ(journal.unrecorded(), 2u);
    // The cause is still there, so trying again fails and the journal stays unwritable. It may be
    // tried as often as wanted.
    EXPECT_FALSE(journal.retry());
    EXPECT_FALSE(journal.writable());

    fs::remove(folder);
    fs::rename(m_dir.path() / "away", folder);
    EXPECT_TRUE(journal.retry());
    EXPECT_TRUE(journal.writable());
    // The count goes back to zero once the loss is marked in the journal, so the same loss isn't
    // marked twice.
    EXPECT_EQ(journal.unrecorded(), 0u);
    EXPECT_TRUE(journal.retry()) << "a writable journal needs nothing";

    JournalReader reader(*m_fs);
    ASSERT_TRUE(reader.open(m_folder));
    // These are the two records of the first session. The two appended while the journal couldn't
    // be written are lost, and only the mark tells of them.
    EXPECT_EQ(reader.size(), 2u) << "the mark is no record";
    const std::optional<SortToUndo> gap = reader.sortToUndo();
    ASSERT_TRUE(gap);
    EXPECT_TRUE(gap->notRecorded);
    // The gap takes the place of a sort to undo but has nothing that could be put back, so a
    // caller must look at notRecorded before it uses the operations.
    EXPECT_TRUE(gap->operations.empty());

    const std::uint64_t next = journal.nextPassId();
    // The mark has a pass id of its own, and ids handed out later are greater, so the loss has its
    // place in the order of the passes.
    EXPECT_GT(next, gap->pass);
    journal.append(record(next, 4));
    {
        // Another reader is opened here to take in the record appended since the first one read
        // the files.
        JournalReader later(*m_fs);
        ASSERT_TRUE(later.open(m_folder));
        const std::optional<SortToUndo> sort = later.sortToUndo();
        ASSERT_TRUE(sort);
        EXPECT_FALSE(sort->notRecorded) << "a sort recorded after the loss comes first";
        EXPECT_EQ(sort->pass, next);
    }

    journal.appendUndoMark(next, UndoMark::Ended);
    // Passes are taken newest first, so both the sort after the loss and the loss itself must be
    // ended before pass 1 comes up.
    journal.appendUndoMark(gap->pass, UndoMark::Ended);
    JournalReader passed(*m_fs);
    ASSERT_TRUE(passed.open(m_folder));
    const std::optional<SortToUndo> sort = passed.sortToUndo();
    ASSERT_TRUE(sort);
    EXPECT_FALSE(sort->notRecorded);
    EXPECT_EQ(sort->operations, (std::vector<Operation>{record(1, 0), record(1, 1)}));
}

TEST_F(JournalTest, ReopenAfterAFailedOpenWrites) {
    Journal journal(*m_fs, immediate());
    ASSERT_TRUE(journal.open(m_folder));
    m_dir.write("file");
    // Opening another folder gives up the first one, even though it fails. The next open must
    // clear the failure and write again, or failure() would go on telling of a fault that is over.
    EXPECT_FALSE(journal.open(m_dir.folder() + "file" + platform::kSeparator + "journal"));
    EXPECT_TRUE(journal.open(m_folder));
    EXPECT_TRUE(journal.writable());
    EXPECT_TRUE(journal.failure().ok());
    journal.append(record(1, 0));
    journal.sync();
    EXPECT_EQ(readAll(), std::vector<Operation>{record(1, 0)});
}

TEST_F(JournalTest, AppendsWaitForTheFlushInterval) {
    JournalLimits slow;
    // An hour is far longer than the test runs, so nothing gets written because its time has come,
    // only because of flush() or sync().
    slow.flushInterval = std::chrono::hours(1);
    Journal journal(*m_fs, slow);
    ASSERT_TRUE(journal.open(m_folder));
    journal.append(record(1, 0));
    // The record is still held in memory by the journal, so a reader of the files doesn't see it
    // yet.
    EXPECT_TRUE(readAll().empty());
    journal.flush();
    EXPECT_EQ(readAll(), std::vector<Operation>{record(1, 0)});
    journal.append(record(1, 1));
    journal.sync();
    EXPECT_EQ(readAll().size(), 2u);
}

TEST_F(JournalTest, ReaderGivesRecordsNewestFirstAcrossFiles) {
    JournalLimits small = immediate();
    small.fileBytes = 500;
    std::vector<Operation> records;
    for (std::uint64_t n = 0; n < 30; ++n) {
        // Three records to a pass and files of 500 bytes, so the order has to hold across both
        // passes and files.
        records.push_back(record(n / 3 + 1, n));
    }
    writeAll(records, small);
    ASSERT_GE(journalFiles(m_dir.path() / "journal").size(), 3u);
    JournalReader reader(*m_fs);
    ASSERT_TRUE(reader.open(m_folder));
    ASSERT_EQ(reader.size(), 30u);
    EXPECT_EQ(reader.newest(0), records.back());
    EXPECT_EQ(reader.newest(29), records.front());
    // Asking for more than there is gives the 30 records that exist, and not an error.
    const std::vector<Operation> newest = reader.newestRecords(50);
    EXPECT_EQ(newest, std::vector<Operation>(records.rbegin(), records.rend()));
    EXPECT_EQ(reader.newestRecords(2), (std::vector<Operation>{records[29], records[28]}));
}

TEST_F(JournalTest, UndoStepsMarkTheirPassUndone) {
    const Operation undo1 = record(2, 10, OperationKind::PutBack);
    const Operation undo2 = record(2, 11, OperationKind::FolderMade);
    // An undo journals its steps under the id of the pass it undoes, here 2. No marks are written,
    // and steps without any count as a complete undo.
    writeAll({record(1, 0), record(2, 1), record(2, 2), undo1, undo2});
    JournalReader reader(*m_fs);
    ASSERT_TRUE(reader.open(m_folder));
    EXPECT_TRUE(reader.undone(2));
    EXPECT_FALSE(reader.undone(1));
    // The undone pass is passed over by Undo Last Sort, and keeps its undo with its own.
    EXPECT_EQ(reader.lastSort(), std::vector<Operation>{record(1, 0)});
    EXPECT_EQ(reader.operationsOfPass(2),
              (std::vector<Operation>{record(2, 1), record(2, 2), undo1, undo2}));
    EXPECT_TRUE(reader.operationsOfPass(3).empty());
    EXPECT_TRUE(isUndoStep(OperationKind::Restored));
    EXPECT_FALSE(isUndoStep(OperationKind::Overwritten));
}

// The step an undo journals when it puts back the file `operation` moved.
Operation putBack(const Operation& operation) {
    // Only the kind changes and the two paths trade places. The pass, the id and the other fields
    // stay those of the move, so the step belongs to the same pass and tells of the same file.
    Operation step = operation;
    step.kind = OperationKind::PutBack;
    step.from = operation.to;
    step.to = operation.from;
    return step;
}

// An undo killed part of the way through a pass: that pass is half back, and Undo Last Sort
// takes up what is left of it before any other, even a pass sorted since.
TEST_F(JournalTest, InterruptedUndoIsTakenUpFirstWithWhatItLeft) {
    Operation folder = record(2, 5, OperationKind::FolderRemoved);
    folder.to.clear();
    Operation folderMade = record(2, 6, OperationKind::FolderMade);
    folderMade.from.clear();
    // The undo of a removed folder makes it again where it was: the old place, which the removal
    // has in `from`, is the target now, and there is no source.
    folderMade.to = folder.from;
    const std::vector<Operation> pass2{record(2, 2), record(2, 3), record(2, 4), folder};
    {
        Journal journal(*m_fs, immediate());
        ASSERT_TRUE(journal.open(m_folder));
        for (const Operation& operation : {record(1, 0), record(1, 1)}) {
            journal.append(operation);
        }
        for (const Operation& operation : pass2) {
            journal.append(operation);
        }
        // This mark is what makes the undo count as interrupted. Steps with no mark before them
        // would make the whole pass count as undone, and the two files still away would not be
        // offered again.
        journal.appendUndoMark(2, UndoMark::Begun);
        journal.append(putBack(record(2, 4)));
        journal.append(folderMade);
        // Killed here; a later start sorts a new file.
        journal.append(record(3, 7));
        journal.sync();
    }
    {
        JournalReader reader(*m_fs);
        ASSERT_TRUE(reader.open(m_folder));
        EXPECT_EQ(reader.undoState(2), UndoState::PartlyUndone);
        EXPECT_FALSE(reader.undone(2));
        EXPECT_EQ(reader.undoState(3), UndoState::NotUndone);
        // Three files and a stray folder: one file is back.
        const UndoProgress progress = reader.undoProgress(2);
        EXPECT_EQ(progress.state, UndoState::PartlyUndone);
        // The removed folder is an operation of the pass but not a file, so it isn't counted:
        // three files, one of them back.
        EXPECT_EQ(progress.files, 3u);
        EXPECT_EQ(progress.putBack, 1u);
        EXPECT_EQ(reader.partlyUndonePasses(), std::vector<std::uint64_t>{2});
        const std::optional<SortToUndo> sort = reader.sortToUndo();
        ASSERT_TRUE(sort);
        EXPECT_EQ(sort->pass, 2u);
        EXPECT_TRUE(sort->resumed);
        EXPECT_EQ(sort->files, 2u);
        EXPECT_EQ(sort->time, record(2, 2).time);
        // What is left has the order in which it was sorted. File 4 and the folder are no longer
        // in it, as their steps were journaled; doing them a second time would look for things
        // that have already moved.
        EXPECT_EQ(sort->operations, (std::vector<Operation>{record(2, 2), record(2, 3)}));
        EXPECT_EQ(reader.lastSort(), sort->operations);
    }

    // The rest put back, the undo ends: the pass is undone, and the newest one comes next.
    {
        Journal journal(*m_fs, immediate());
        ASSERT_TRUE(journal.open(m_folder));
        // Taking an undo up again writes a second mark of its beginning. The steps made before it
        // still count, so only the two files left need to be put back.
        journal.appendUndoMark(2, UndoMark::Begun);
        journal.append(putBack(record(2, 3)));
        journal.append(putBack(record(2, 2)));
        journal.appendUndoMark(2, UndoMark::Ended);
    }
    JournalReader reader(*m_fs);
    ASSERT_TRUE(reader.open(m_folder));
    EXPECT_EQ(reader.undoState(2), UndoState::Undone);
    EXPECT_FALSE(reader.passToUndo(2));
    const std::optional<SortToUndo> sort = reader.sortToUndo();
    ASSERT_TRUE(sort);
    // Pass 3 was sorted after the undo was cut off and had to wait for it. Now that pass 2 is
    // done, the newest pass comes first again.
    EXPECT_EQ(sort->pass, 3u);
    EXPECT_FALSE(sort->resumed);
    EXPECT_EQ(sort->operations, std::vector<Operation>{record(3, 7)});
    // Two records of pass 1, four of pass 2, two steps of the first undo, one record of pass 3 and
    // two more steps: 2 + 4 + 2 + 1 + 2 = 11. The three marks are left out.
    EXPECT_EQ(reader.size(), 11u) << "the marks are no records";
    EXPECT_EQ(reader.skippedLines(), 0u);
}

struct UndoStateCase {
    const char* name;
    std::vector<std::optional<UndoMark>> marks;  // nothing: a step that put a file back
    UndoState state;
    std::size_t putBack;  // of the pass's two files, as undoProgress() counts them
};

class UndoStateOfAPass : public JournalTest, public ::testing::WithParamInterface<UndoStateCase> {};

TEST_P(UndoStateOfAPass, FollowsItsMarksAndSteps) {
    {
        Journal journal(*m_fs, immediate());
        ASSERT_TRUE(journal.open(m_folder));
        journal.append(record(1, 0));
        journal.append(record(1, 1));
        for (const std::optional<UndoMark>& mark : GetParam().marks) {
            if (mark) {
                journal.appendUndoMark(1, *mark);
            } else {
                // Each step puts back the same one of the two files, so the steps alone never
                // account for more than half of the pass.
                journal.append(putBack(record(1, 1)));
            }
        }
    }
    JournalReader reader(*m_fs);
    ASSERT_TRUE(reader.open(m_folder));
    EXPECT_EQ(reader.undoState(1), GetParam().state);
    const UndoProgress progress = reader.undoProgress(1);
    EXPECT_EQ(progress.state, GetParam().state);
    EXPECT_EQ(progress.files, 2u);
    EXPECT_EQ(progress.putBack, GetParam().putBack);
    EXPECT_EQ(reader.partlyUndonePasses(), GetParam().state == UndoState::PartlyUndone
                                               ? std::vector<std::uint64_t>{1}
                                               : std::vector<std::uint64_t>{});
    const std::optional<SortToUndo> sort = reader.sortToUndo();
    // Pass 1 is the only one there is, so once it is undone there is nothing to offer. In the
    // other states it is offered, as new or as taken up again.
    EXPECT_EQ(sort.has_value(), GetParam().state != UndoState::Undone);
    if (sort) {
        EXPECT_EQ(sort->resumed, GetParam().state == UndoState::PartlyUndone);
        // A resumed undo has the one file that wasn't put back yet, a new one has both.
        EXPECT_EQ(sort->operations.size(), sort->resumed ? 1u : 2u);
    }
}

constexpr std::optional<UndoMark> kStep;

// A beginning alone changes nothing, and with a step after it the pass is partly undone. An end,
// or steps without any mark, make the pass undone; then both files count as put back, whatever
// steps were journaled, which is why EndedWithoutSteps expects 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndoStateOfAPass,
    ::testing::Values(
        UndoStateCase{"NoUndo", {}, UndoState::NotUndone, 0},
        UndoStateCase{"BegunWithoutSteps", {UndoMark::Begun}, UndoState::NotUndone, 0},
        UndoStateCase{"BegunWithAStep", {UndoMark::Begun, kStep}, UndoState::PartlyUndone, 1},
        UndoStateCase{"Ended", {UndoMark::Begun, kStep, UndoMark::Ended}, UndoState::Undone, 2},
        UndoStateCase{
            "EndedWithoutSteps", {UndoMark::Begun, UndoMark::Ended}, UndoState::Undone, 2},
        UndoStateCase{"StepsWithoutMarks", {kStep}, UndoState::Undone, 2},
        UndoStateCase{"TakenUpAndEnded",
                      {UndoMark::Begun, kStep, UndoMark::Begun, UndoMark::Ended},
                      UndoState::Undone,
                      2}),
    [](const ::testing::TestParamInfo<UndoStateCase>& param) { return param.param.name; });

// Killed after its last file was put back but before its mark of end: nothing of the pass is
// left, so it counts as undone and is no longer shown as undone in part.
TEST_F(JournalTest, UndoThatPutEverythingBackCountsWholeWithoutItsEnd) {
    writeAll({record(1, 0), record(1, 1)});
    {
        Journal journal(*m_fs, immediate());
        ASSERT_TRUE(journal.open(m_folder));
        // No mark of the end follows. With one file fewer put back this would be a pass undone in
        // part, as in the BegunWithAStep case.
        journal.appendUndoMark(1, UndoMark::Begun);
        journal.append(putBack(record(1, 1)));
        journal.append(putBack(record(1, 0)));
    }
    JournalReader reader(*m_fs);
    ASSERT_TRUE(reader.open(m_folder));
    const UndoProgress progress = reader.undoProgress(1);
    EXPECT_EQ(progress.state, UndoState::Undone);
    EXPECT_EQ(progress.putBack, 2u);
    EXPECT_EQ(progress.files, 2u);
}

TEST_F(JournalTest, NoPassWhenEveryPassIsUndone) {
    // The step has no mark with it, so it makes the whole pass count as undone, though it names
    // another file than the first record does.
    writeAll({record(1, 0), record(1, 1, OperationKind::PutBack)});
    JournalReader reader(*m_fs);
    ASSERT_TRUE(reader.open(m_folder));
    EXPECT_TRUE(reader.lastSort().empty());
}

TEST_F(JournalTest, FileOfAnotherVersionIsLeftAlone) {
    fs::create_directory(m_dir.path() / "journal");
    const fs::path other = m_dir.path() / "journal" / "journal-0000000009.log";
    std::string line;
    journal::appendRecordLine(record(1, 0), line);
    // The header has a right checksum and a good record follows it, so the file isn't damaged. It
    // must be passed over for what its header says, and its record must not turn up among those
    // read.
    const std::string foreign = checked("sortwick-journal\t2\t5") + "\n" + line;
    spill(other, foreign);
    writeAll({record(3, 1)});
    // Opening and writing a journal beside it may neither append to this file nor cut or rewrite
    // it: every byte stays.
    EXPECT_EQ(slurp(other), foreign);
    JournalReader reader(*m_fs);
    ASSERT_TRUE(reader.open(m_folder));
    EXPECT_EQ(reader.skippedFiles(), 1u);
    ASSERT_EQ(reader.size(), 1u);
    EXPECT_EQ(reader.at(0), record(3, 1));
    const std::vector<fs::path> files = journalFiles(m_dir.path() / "journal");
    ASSERT_EQ(files.size(), 2u);
    // The new file is numbered after the highest one in the folder, also when that file can't be
    // read: 9 + 1 = 10. Starting from 1 would put the newest records in front of it in the order
    // of names.
    EXPECT_EQ(files.back().filename(), "journal-0000000010.log");
}

TEST_F(JournalTest, OtherEntriesOfTheFolderAreLeftAlone) {
    fs::create_directory(m_dir.path() / "journal");
    m_dir.write("journal/notes.txt", "mine");
    // The name has the journal's prefix and ending but no number, so it comes close to being taken
    // for one of its files.
    m_dir.write("journal/journal-x.log", "not ours");
    JournalLimits tiny = immediate();
    tiny.fileBytes = 200;
    // A total no larger than one file makes the ten sessions delete old journal files again and
    // again, which gives the other two entries every chance to be deleted with them.
    tiny.totalBytes = 200;
    for (std::uint64_t n = 0; n < 10; ++n) {
        writeAll({record(n + 1, n)}, tiny);
    }
    EXPECT_EQ(m_dir.read("journal/notes.txt"), "mine");
    EXPECT_EQ(m_dir.read("journal/journal-x.log"), "not ours");
}

TEST_F(JournalTest, MissingFolderReadsAsEmpty) {
    JournalReader reader(*m_fs);
    // Before the first sort there is no folder yet, and that is an ordinary state: the reader
    // opens, with no records and no sort to undo.
    EXPECT_TRUE(reader.open(m_folder));
    EXPECT_EQ(reader.size(), 0u);
    EXPECT_TRUE(reader.lastSort().empty());
}

}  // namespace
}  // namespace sortwick::engine
