#include "settings/settings_file.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/leading_number.h"
#include "platform/text_codec.h"

namespace sortwick::settings {

namespace {

constexpr std::string_view kIntervalName = "Timer";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::int32_t kDefaultSeconds = 30;

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Splits the text into its fields. A line end is CR LF, LF or CR alone, since files edited
// by hand carry any of them; a line with nothing on it holds no field.
class FieldReader {
public:
    explicit FieldReader(std::string_view text) : m_text(text) {}

    std::vector<std::string> readAll() {
        std::vector<std::string> fields;
        while (m_pos < m_text.size()) {
            if (isLineEnd(m_text[m_pos])) {
                skipLineEnd();
                continue;
            }
            fields.push_back(readField());
            while (m_pos < m_text.size() && m_text[m_pos] == ',') {
                ++m_pos;
                fields.push_back(readField());
            }
        }
        return fields;
    }

private:
    // Reads one field and stops at the "," or line end that ends it, or at the end.
    std::string readField() {
        const std::size_t start = m_pos;
        if (start < m_text.size() && m_text[start] == '"') {
            const std::size_t lineEnd = endAtOneOf("\r\n", start + 1);
            const std::size_t closing = m_text.find('"', start + 1);
            if (closing >= lineEnd) {
                // An unclosed quote keeps the rest of the line, commas and all.
                m_pos = lineEnd;
                return std::string(m_text.substr(start + 1, lineEnd - start - 1));
            }
            // What follows the closing quote up to the field's end is dropped.
            m_pos = endAtOneOf(",\r\n", closing + 1);
            return std::string(m_text.substr(start + 1, closing - start - 1));
        }
        m_pos = endAtOneOf(",\r\n", start);
        return std::string(m_text.substr(start, m_pos - start));
    }

    // The position of the first of `stops` at or after `from`, or the end of the text.
    std::size_t endAtOneOf(std::string_view stops, std::size_t from) const {
        return std::min(m_text.find_first_of(stops, from), m_text.size());
    }

    void skipLineEnd() {
        bool carriageReturn = m_text[m_pos] == '\r';
        ++m_pos;
        if (carriageReturn && m_pos < m_text.size() && m_text[m_pos] == '\n') {
            ++m_pos;
        }
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

}  // namespace

platform::Status LoadSettings(platform::FileSystem& fs, const std::string& folder,
                              common::GroupList& groups, std::int32_t& RecheckSeconds) {
    groups.clear();
    const std::string path = folder + kFileName;
    platform::Status status;
    std::string bytes;
    if (!fs.entryExists(path)) {
        status = fs.createEmptyFile(path);
    }
    if (status.ok()) {
        status = fs.readFile(path, bytes);
    }
    if (!status.ok()) {
        // The program goes on with no groups and the default interval; the caller shows
        // the failure.
        if (RecheckSeconds == 0) {
            RecheckSeconds = kDefaultSeconds;
        }
        return status;
    }

    std::string_view content = bytes;
    if (content.starts_with(kByteOrderMark)) {
        content.remove_prefix(kByteOrderMark.size());
    }
    const std::string text = platform::settingsTextFromDisk(content);
    std::vector<std::string> fields = FieldReader(text).readAll();
    // A record cut short by the end of the file gets an empty second field, so a lone
    // group survives the next save.
    if (fields.size() % 2 != 0) {
        fields.emplace_back();
    }
    for (std::size_t i = 0; i < fields.size(); i += 2) {
        if (fields[i] == kIntervalName) {
            RecheckSeconds = common::roundToInt32(common::leadingNumber(fields[i + 1]));
        } else {
            groups.push_back({std::move(fields[i]), std::move(fields[i + 1])});
        }
    }
    if (RecheckSeconds == 0) {
        RecheckSeconds = kDefaultSeconds;
    }
    return status;
}

platform::Status SaveSettings(platform::FileSystem& fs, const std::string& folder,
                              const common::GroupList& groups, const std::string& intervalText) {
    std::string text;
    text.append(kIntervalName).append(",").append(intervalText).append(kLineEnd);
    for (const common::Group& group : groups) {
        text.append(group.extension).append(",").append(group.folder).append(kLineEnd);
    }
    std::string bytes;
    platform::Status status = platform::settingsTextToDisk(text, bytes);
    if (!status.ok()) {
        return status;
    }
    return fs.writeFileAtomic(folder + kFileName, bytes);
}

ValueProblem checkValue(std::string_view value, bool isExtension) {
    if (value.starts_with('"')) {
        return ValueProblem::LeadingQuote;
    }
    std::size_t found = value.find_first_of(",\r\n");
    if (found != std::string_view::npos) {
        return value[found] == ',' ? ValueProblem::Comma : ValueProblem::LineBreak;
    }
    if (isExtension && value == kIntervalName) {
        return ValueProblem::ReservedName;
    }
    return ValueProblem::None;
}

}  // namespace sortwick::settings
