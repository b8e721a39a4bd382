/*
 * Holds the preferences file as a list of lines with indexes into it, so that an edit touches just
 * the lines it concerns. parse fills m_lines and notes which line counts for each preference and
 * which lines name folders; set and setFolders change lines through those indexes and must keep
 * them in step with m_lines; format joins the lines again. savePreferences does not see how the
 * load went, so its caller asks PreferencesLoad::writable first.
 */
#include "settings/preferences_file.h"

#include <algorithm>
#include <utility>

namespace sortwick::settings {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// CR is among them so that a stray one still in a line does not become part of a key or value.
constexpr std::string_view kBlanks = " \t\r";
constexpr Preference kPreferences[] = {Preference::Notify, Preference::Paused};

// The result points into `text`, which has to outlive it; text of blanks alone gives an empty
// view.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

constexpr std::string_view kFolderKey = "folder";
constexpr std::string_view kFolderTreeKey = "folder-tree";

std::string lineOf(const FolderLine& folder) {
    std::string line(folder.withSubFolders ? kFolderTreeKey : kFolderKey);
    line.append(" = ").append(folder.path);
    return line;
}

std::string lineOf(Preference preference, bool value) {
    std::string line(preferenceKey(preference));
    line.append(" = ").append(value ? "true" : "false");
    return line;
}

}  // namespace

std::string_view preferenceKey(Preference preference) {
    switch (preference) {
        case Preference::Notify:
            return "notify";
        case Preference::Paused:
            return "paused";
    }
    return {};
}

PreferencesFile PreferencesFile::parse(std::string_view text) {
    PreferencesFile file;
    // Lets format give back a last line without a line end: "a\nb" is two lines and false, and
    // comes out with nothing after the "b".
    file.m_endsInLineEnd = text.empty() || text.ends_with('\n');
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) {
            // m_lines is empty only while the first line is read, so that line decides the line
            // end format uses.
            if (file.m_lines.empty()) {
                file.m_lineEnd = "\r\n";
            }
            line.remove_suffix(1);
        }
        file.m_lines.emplace_back(line);
        start = end + 1;
    }

    // A second pass, once m_lines is complete: the views below point into its strings, which could
    // move while the vector grows.
    for (std::size_t i = 0; i < file.m_lines.size(); ++i) {
        std::string_view line = file.m_lines[i];
        if (i == 0 && line.starts_with(kByteOrderMark)) {
            line.remove_prefix(kByteOrderMark.size());
        }
        line = trimmed(line);
        // The first "=" splits the line, so a path may hold others: "folder = /a=b" names "/a=b".
        const std::size_t equals = line.find('=');
        if (line.empty() || line.starts_with('#') || equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (key == kFolderKey || key == kFolderTreeKey) {
            // Noted even when the path is empty or a repeat, so that setFolders replaces that line
            // too. The indexes go in ascending, which its binary search needs.
            file.m_folderLines.push_back(i);
            // A line without a path names no folder; whether a path may be sorted is the
            // program's to tell when it takes the folders up.
            const FolderLine folder{std::string(value), key == kFolderTreeKey};
            // The path alone is compared, and the first line wins: "folder-tree = /a" after
            // "folder = /a" adds nothing, and /a stays without its sub-folders.
            if (!value.empty() &&
                std::none_of(file.m_folders.begin(), file.m_folders.end(),
                             [&](const FolderLine& f) { return f.path == folder.path; })) {
                file.m_folders.push_back(folder);
            }
            continue;
        }
        for (const Preference preference : kPreferences) {
            if (key != preferenceKey(preference)) {
                continue;
            }
            if (value == "true" || value == "false") {
                file.entry(preference) = Entry{i, value == "true"};
            } else {
                file.m_bad.push_back({i + 1, std::string(key), std::string(value)});
            }
        }
    }
    return file;
}

bool PreferencesFile::value(Preference preference) const { return entry(preference).value; }

// A preference whose only line had a bad value has no line that counts: the new line goes at the
// end, the bad one stays, and the next parse takes the new one.
void PreferencesFile::set(Preference preference, bool value) {
    Entry& slot = entry(preference);
    slot.value = value;
    if (slot.line) {
        m_lines[*slot.line] = lineOf(preference, value);
        return;
    }
    // The line added ends the file with a line end, as every line the program writes does.
    m_endsInLineEnd = true;
    slot.line = m_lines.size();
    m_lines.push_back(lineOf(preference, value));
}

void PreferencesFile::setFolders(std::vector<FolderLine> folders) {
    const std::size_t at = m_folderLines.empty() ? m_lines.size() : m_folderLines.front();
    std::vector<std::string> lines;
    lines.reserve(m_lines.size() + folders.size());
    std::vector<std::size_t> moved(m_lines.size() + 1);  // old line -> new line
    std::vector<std::size_t> folderLines;
    // Runs one step past the last line, so that folders can also be put in at the end.
    for (std::size_t i = 0; i <= m_lines.size(); ++i) {
        if (i == at) {
            for (const FolderLine& folder : folders) {
                folderLines.push_back(lines.size());
                lines.push_back(lineOf(folder));
            }
        }
        if (i == m_lines.size()) {
            break;
        }
        if (std::binary_search(m_folderLines.begin(), m_folderLines.end(), i)) {
            continue;
        }
        // Dropped folder lines keep 0 in `moved`, which is not read: the entries point at
        // preference lines only.
        moved[i] = lines.size();
        lines.push_back(std::move(m_lines[i]));
    }
    for (Entry* slot : {&m_notify, &m_paused}) {
        if (slot->line) {
            slot->line = moved[*slot->line];
        }
    }
    // Compares with the old line count, so it has to come before m_lines is replaced.
    if (at == m_lines.size() && !folders.empty()) {
        m_endsInLineEnd = true;  // as for a preference added at the end
    }
    m_lines = std::move(lines);
    m_folderLines = std::move(folderLines);
    m_folders = std::move(folders);
}

std::string PreferencesFile::format() const {
    std::string text;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        text.append(m_lines[i]);
        if (i + 1 < m_lines.size() || m_endsInLineEnd) {
            text.append(m_lineEnd);
        }
    }
    return text;
}

// Every value but Notify gets m_paused, so a new Preference needs its own case in both overloads,
// and a place in kPreferences for parse to find its key.
PreferencesFile::Entry& PreferencesFile::entry(Preference preference) {
    return preference == Preference::Notify ? m_notify : m_paused;
}

const PreferencesFile::Entry& PreferencesFile::entry(Preference preference) const {
    return preference == Preference::Notify ? m_notify : m_paused;
}

PreferencesLoad loadPreferences(platform::FileSystem& fs, const std::string& folder) {
    PreferencesLoad load;
    const std::string path = folder + kPreferencesFileName;
    if (!fs.entryExists(path)) {
        // The outcome is still Loaded, so writable() holds and the first save can make the file.
        return load;
    }
    std::string bytes;
    // The one byte beyond the bound tells a larger file from one that just fits: 65536 bytes are
    // accepted, 65537 are TooLarge.
    if (const std::error_code error = fs.readFileStart(path, kMaxPreferencesBytes + 1, bytes)) {
        load.outcome = PreferencesLoadOutcome::Failed;
        load.status = platform::Status::of(error);
        return load;
    }
    if (bytes.size() > kMaxPreferencesBytes) {
        load.outcome = PreferencesLoadOutcome::TooLarge;
        return load;
    }
    load.file = PreferencesFile::parse(bytes);
    return load;
}

platform::Status savePreferences(platform::FileSystem& fs, const std::string& folder,
                                 const PreferencesFile& file) {
    return platform::Status::of(fs.writeFileAtomic(folder + kPreferencesFileName, file.format()));
}

}  // namespace sortwick::settings
