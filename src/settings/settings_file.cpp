#include "settings/settings_file.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/leading_number.h"
#include "common/utf8.h"
#include "platform/text_codec.h"
#include "settings/settings_codec.h"

namespace sortwick::settings {

namespace {

constexpr std::string_view kIntervalName = "Timer";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::int32_t kDefaultSeconds = 30;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Hands out the fields of the text one by one, so that reading a file holds no more than
// the fields kept. A line end is CR LF, LF or CR alone, since files edited by hand carry any
// of them; a line with nothing on it holds no field.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : m_text(text) {}

    // The next field, or nothing at the end of the text.
    std::optional<std::string_view> next() {
        if (m_afterComma) {
            // A comma ends one field and starts another, even at a line end.
            m_afterComma = false;
            return readField();
        }
        while (m_pos < m_text.size() && isLineEnd(m_text[m_pos])) {
            skipLineEnd();
        }
        if (m_pos >= m_text.size()) {
            return std::nullopt;
        }
        return readField();
    }

private:
    // Reads one field and stops at the "," or line end that ends it, or at the end; a ","
    // is taken, so that the next call reads the field after it.
    std::string_view readField() {
        const std::size_t start = m_pos;
        std::string_view field;
        if (start < m_text.size() && m_text[start] == '"') {
            const std::size_t lineEnd = endAtOneOf("\r\n", start + 1);
            const std::size_t closing = m_text.find('"', start + 1);
            if (closing >= lineEnd) {
                // An unclosed quote keeps the rest of the line, commas and all.
                m_pos = lineEnd;
                return m_text.substr(start + 1, lineEnd - start - 1);
            }
            // What follows the closing quote up to the field's end is dropped.
            field = m_text.substr(start + 1, closing - start - 1);
            m_pos = endAtOneOf(",\r\n", closing + 1);
        } else {
            m_pos = endAtOneOf(",\r\n", start);
            field = m_text.substr(start, m_pos - start);
        }
        if (m_pos < m_text.size() && m_text[m_pos] == ',') {
            ++m_pos;
            m_afterComma = true;
        }
        return field;
    }

    // The position of the first of `stops` at or after `from`, or the end of the text.
    std::size_t endAtOneOf(std::string_view stops, std::size_t from) const {
        return std::min(m_text.find_first_of(stops, from), m_text.size());
    }

    void skipLineEnd() {
        const bool carriageReturn = m_text[m_pos] == '\r';
        ++m_pos;
        if (carriageReturn && m_pos < m_text.size() && m_text[m_pos] == '\n') {
            ++m_pos;
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_afterComma = false;
};

// A value as the file holds it: between double quotes when it holds a comma. Only for
// values that valueProblem passes.
void appendField(std::string_view value, std::string& out) {
    if (value.find(',') == std::string_view::npos) {
        out.append(value);
    } else {
        out.append("\"").append(value).append("\"");
    }
}

// A settings file that could not be made or read: the program goes on with no groups and
// the default interval, and the caller shows the failure.
LoadResult failedLoad(std::error_code error, std::int32_t& recheckSeconds) {
    if (recheckSeconds == 0) {
        recheckSeconds = kDefaultSeconds;
    }
    LoadResult failed;
    failed.outcome = LoadOutcome::Failed;
    failed.status = platform::Status::of(error);
    return failed;
}

}  // namespace

ValueProblem valueProblem(std::string_view value, bool isExtension) {
    if (value.starts_with('"')) {
        return ValueProblem::LeadingQuote;
    }
    const std::size_t lineBreak = value.find_first_of("\r\n");
    const std::size_t comma = value.find(',');
    const std::size_t quote = value.find('"');
    const std::size_t commaWithQuote =
        comma == std::string_view::npos || quote == std::string_view::npos ? std::string_view::npos
                                                                           : std::min(comma, quote);
    if (lineBreak != std::string_view::npos || commaWithQuote != std::string_view::npos) {
        return lineBreak < commaWithQuote ? ValueProblem::LineBreak : ValueProblem::CommaWithQuote;
    }
    if (isExtension && value == kIntervalName) {
        return ValueProblem::ReservedName;
    }
    return ValueProblem::None;
}

std::optional<UnsavableGroup> firstUnsavableGroup(const common::GroupList& groups) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (const ValueProblem problem = valueProblem(groups[i].extension, true);
            problem != ValueProblem::None) {
            return UnsavableGroup{i, GroupField::Extension, problem};
        }
        if (const ValueProblem problem = valueProblem(groups[i].folder, false);
            problem != ValueProblem::None) {
            return UnsavableGroup{i, GroupField::Folder, problem};
        }
    }
    return std::nullopt;
}

LoadResult parseSettings(std::string_view bytes, common::GroupList& groups,
                         std::int32_t& recheckSeconds) {
    groups.clear();
    LoadResult result;
    if (bytes.size() > kMaxFileBytes) {
        result.outcome = LoadOutcome::TooLarge;
    } else {
        // Fields are split on the file's bytes and decoded one by one: the bytes that end
        // a field never occur inside a character of any code page.
        std::string text;
        const FileEncoding encoding = fileText(bytes, text);
        FieldReader reader(text);
        while (const std::optional<std::string_view> first = reader.next()) {
            // A record cut short by the end of the file gets an empty second field, so a
            // lone group survives the next save.
            const std::string_view second = reader.next().value_or(std::string_view());
            std::string extension = decodeValue(*first, encoding);
            if (extension == kIntervalName) {
                recheckSeconds =
                    common::roundToInt32(common::leadingNumber(decodeValue(second, encoding)));
                continue;
            }
            ++result.groupsInFile;
            if (groups.size() < kMaxGroups) {
                groups.push_back({std::move(extension), decodeValue(second, encoding)});
            }
        }
        if (result.groupsInFile > groups.size()) {
            result.outcome = LoadOutcome::TooManyGroups;
        }
    }
    if (recheckSeconds == 0) {
        recheckSeconds = kDefaultSeconds;
    }
    return result;
}

const common::GroupList& starterGroups() {
    static const common::GroupList groups = [] {
        const std::pair<const char*, std::vector<const char*>> folders[] = {
            {"Documents",
             {"pdf", "doc", "docx", "odt", "rtf", "txt", "xls", "xlsx", "ods", "ppt", "pptx", "odp",
              "csv", "epub"}},
            {"Pictures",
             {"jpg", "jpeg", "png", "gif", "bmp", "webp", "svg", "tif", "tiff", "heic"}},
            {"Music", {"mp3", "flac", "ogg", "wav", "m4a", "aac", "opus", "wma"}},
            {"Videos", {"mp4", "mkv", "avi", "mov", "webm", "wmv", "m4v", "mpg", "mpeg"}},
            {"Archives", {"zip", "7z", "rar", "tar", "gz", "tgz", "bz2", "xz", "zst"}},
        };
        common::GroupList list;
        for (const auto& [folder, extensions] : folders) {
            for (const char* extension : extensions) {
                list.push_back({extension, folder});
            }
        }
        return list;
    }();
    return groups;
}

LoadResult loadSettings(platform::FileSystem& fs, const std::string& folder,
                        common::GroupList& groups, std::int32_t& recheckSeconds, NewFile newFile) {
    groups.clear();
    const std::string path = folder + kFileName;
    std::error_code error;
    std::string bytes;
    bool created = false;
    if (!fs.entryExists(path)) {
        if (newFile == NewFile::StarterGroups) {
            // The starter groups are plain ASCII, so the format always holds them.
            std::string starter;
            (void)formatSettings(starterGroups(), std::to_string(kDefaultSeconds), starter);
            error = fs.writeFileAtomic(path, starter);
        } else {
            error = fs.createEmptyFile(path);
        }
        created = !error;
    }
    if (!error) {
        // One byte more than is accepted tells an outsized file from one that fits.
        error = fs.readFileStart(path, kMaxFileBytes + 1, bytes);
    }
    if (error) {
        return failedLoad(error, recheckSeconds);
    }
    LoadResult loaded = parseSettings(bytes, groups, recheckSeconds);
    loaded.created = created;
    return loaded;
}

LoadResult readSettings(platform::FileSystem& fs, const std::string& folder,
                        common::GroupList& groups, std::int32_t& recheckSeconds, NewFile newFile) {
    groups.clear();
    const std::string path = folder + kFileName;
    std::string bytes;
    if (!fs.entryExists(path)) {
        // What loadSettings would make of it, made in memory only.
        if (newFile == NewFile::StarterGroups) {
            (void)formatSettings(starterGroups(), std::to_string(kDefaultSeconds), bytes);
        }
        return parseSettings(bytes, groups, recheckSeconds);
    }
    if (const std::error_code error = fs.readFileStart(path, kMaxFileBytes + 1, bytes)) {
        return failedLoad(error, recheckSeconds);
    }
    return parseSettings(bytes, groups, recheckSeconds);
}

SaveResult formatSettings(const common::GroupList& groups, std::string_view intervalText,
                          std::string& bytes) {
    SaveResult result;
    if (const ValueProblem problem = valueProblem(intervalText, false);
        problem != ValueProblem::None) {
        result.outcome = SaveOutcome::UnsavableInterval;
        result.intervalProblem = problem;
        return result;
    }
    if (groups.size() > kMaxGroups) {
        result.outcome = SaveOutcome::TooManyGroups;
        return result;
    }
    if (const auto unsavable = firstUnsavableGroup(groups)) {
        result.outcome = SaveOutcome::UnsavableGroup;
        result.group = unsavable;
        return result;
    }

    // The file is in the ANSI code page, as it always was, when every value has its bytes
    // there; otherwise (a CJK folder on a Western Windows) it is UTF-8 with its mark, which
    // the reader knows. Text that is not UTF-8 at all is refused either way.
    bool asUtf8 = false;
    if (!platform::systemCodePageIsUtf8()) {
        std::string unused;
        const auto fits = [&](std::string_view value) {
            return !common::isWellFormedUtf8(value) || encodeValue(value, unused).ok();
        };
        asUtf8 = !fits(intervalText) ||
                 std::any_of(groups.begin(), groups.end(), [&](const common::Group& group) {
                     return !fits(group.extension) || !fits(group.folder);
                 });
    }
    // Each value is encoded on its own, so that a character the code page lacks is named
    // with its group. "," '"' and the line end are the same byte in every code page.
    std::string out(asUtf8 ? kUtf8Mark : std::string_view());
    std::string encoded;
    const auto append = [&](std::string_view value) {
        platform::Status status;
        if (asUtf8 && common::isWellFormedUtf8(value)) {
            encoded.assign(value);
        } else {
            status = encodeValue(value, encoded);
        }
        if (status.ok()) {
            appendField(encoded, out);
        }
        return status;
    };
    out.append(kIntervalName).append(",");
    if (platform::Status status = append(intervalText); !status.ok()) {
        result.outcome = SaveOutcome::NotInCodePage;
        result.status = std::move(status);
        return result;
    }
    out.append(kLineEnd);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        for (const GroupField field : {GroupField::Extension, GroupField::Folder}) {
            const bool isExtension = field == GroupField::Extension;
            platform::Status status = append(isExtension ? groups[i].extension : groups[i].folder);
            if (!status.ok()) {
                result.outcome = SaveOutcome::NotInCodePage;
                result.group = UnsavableGroup{i, field, ValueProblem::None};
                result.status = std::move(status);
                return result;
            }
            out.append(isExtension ? "," : kLineEnd);
        }
        if (out.size() > kMaxFileBytes) {
            result.outcome = SaveOutcome::TooLarge;
            return result;
        }
    }
    if (out.size() > kMaxFileBytes) {
        result.outcome = SaveOutcome::TooLarge;
        return result;
    }
    bytes = std::move(out);
    return result;
}

SaveResult saveSettings(platform::FileSystem& fs, const std::string& folder,
                        const common::GroupList& groups, std::string_view intervalText) {
    std::string bytes;
    SaveResult result = formatSettings(groups, intervalText, bytes);
    if (!result.ok()) {
        return result;
    }
    // Replacing the file by a rename would go round the mark the user set on it.
    if (fs.isReadOnly(folder + kFileName)) {
        result.outcome = SaveOutcome::ReadOnly;
        return result;
    }
    if (const std::error_code error = fs.writeFileAtomic(folder + kFileName, bytes)) {
        result.outcome = SaveOutcome::WriteFailed;
        result.status = platform::Status::of(error);
    }
    return result;
}

LeftoverCleanup removeSaveLeftovers(platform::FileSystem& fs, const std::string& folder) {
    LeftoverCleanup cleanup;
    std::vector<platform::Entry> entries;
    if (fs.listFolder(folder, entries)) {
        return cleanup;
    }
    for (const platform::Entry& entry : entries) {
        if (entry.kind != platform::EntryKind::File ||
            !platform::isWriteTemporaryOf(entry.name, kFileName)) {
            continue;
        }
        if (const std::error_code error = fs.removeFile(folder + entry.name); !error) {
            ++cleanup.removed;
        } else if (cleanup.status.ok()) {
            cleanup.status = platform::Status::of(error);
        }
    }
    return cleanup;
}

}  // namespace sortwick::settings
