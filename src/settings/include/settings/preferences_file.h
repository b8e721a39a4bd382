#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace sortwick::settings {

// The preferences file: beside the settings file, never inside it, whose format stays as it
// is. UTF-8 text, one "key = value" a line; a line whose first non-blank character is '#'
// is a comment.
inline constexpr const char* kPreferencesFileName = "sortwick.conf";

// The largest preferences file read: a few keys need a few bytes, and the bound keeps a
// foreign file from costing memory. A larger file is not read and never written over.
inline constexpr std::size_t kMaxPreferencesBytes = 64 * 1024;

enum class Preference : std::uint8_t {
    Notify,  // "notify": tell what a pass moved while the window is hidden (default true)
    Paused,  // "paused": no timed and no arrival passes (default false)
};

// The key of `preference` as the file spells it.
std::string_view preferenceKey(Preference preference);

// A folder kept tidy beside the drop folder, as a line "folder = PATH" (sorted without its
// sub-folders) or "folder-tree = PATH" (with them) names it.
struct FolderLine {
    std::string path;
    bool withSubFolders = false;

    bool operator==(const FolderLine&) const = default;
};

// A line of a known key whose value is neither "true" nor "false": the default stands.
struct BadPreference {
    std::size_t line = 0;  // from 1
    std::string key;
    std::string value;

    bool operator==(const BadPreference&) const = default;
};

// The preferences and the file's text around them. Lines it does not know (other keys,
// comments, blank lines, lines without "=") are kept byte for byte, so that a save changes
// only the lines of the preferences set.
class PreferencesFile {
public:
    // Reads `text`: keys and values are trimmed of blanks; keys are matched exactly; the last
    // line of a key counts. A leading UTF-8 byte-order mark is kept and skipped. Line ends
    // may be LF or CR LF.
    static PreferencesFile parse(std::string_view text);

    bool value(Preference preference) const;
    // The known keys whose values were not understood, in file order.
    const std::vector<BadPreference>& badValues() const { return m_bad; }

    // Sets `preference`: rewrites the line that counted for it, or adds one at the end.
    void set(Preference preference, bool value);

    // The folders the folder lines name, in file order (a path given twice counts once).
    const std::vector<FolderLine>& folders() const { return m_folders; }

    // Sets the folders: their lines stand where the first folder line stood (at the end
    // when there was none), and the other folder lines go.
    void setFolders(std::vector<FolderLine> folders);

    // The file's text: the lines read, those set rewritten, those added at the end with the
    // file's own line end (LF for a new file).
    std::string format() const;

private:
    struct Entry {
        std::optional<std::size_t> line;  // the line that counts, when the file has one
        bool value = false;
    };
    Entry& entry(Preference preference);
    const Entry& entry(Preference preference) const;

    std::vector<std::string> m_lines;  // without their line ends
    std::string m_lineEnd = "\n";
    bool m_endsInLineEnd = true;
    Entry m_notify{std::nullopt, true};
    Entry m_paused{std::nullopt, false};
    std::vector<FolderLine> m_folders;
    std::vector<std::size_t> m_folderLines;  // the lines of m_folders' keys, in order
    std::vector<BadPreference> m_bad;
};

enum class PreferencesLoadOutcome : std::uint8_t {
    Loaded,    // read, or missing (the defaults)
    TooLarge,  // larger than kMaxPreferencesBytes: the defaults, and saves are refused
    Failed,    // not readable: `status` says why; the defaults, and saves are refused
};

struct PreferencesLoad {
    PreferencesLoadOutcome outcome = PreferencesLoadOutcome::Loaded;
    platform::Status status;
    PreferencesFile file;

    // True when a save may replace the file: it was read whole, or is missing.
    bool writable() const { return outcome == PreferencesLoadOutcome::Loaded; }
};

// Reads kPreferencesFileName in `folder` (a folder path ending in a separator). A missing
// file gives the defaults and is not created. Reads at most kMaxPreferencesBytes + 1 bytes.
PreferencesLoad loadPreferences(platform::FileSystem& fs, const std::string& folder);

// Writes `file` to kPreferencesFileName in `folder`, replacing it atomically (a temporary
// file beside it, renamed over it). On failure the file stays as it was.
platform::Status savePreferences(platform::FileSystem& fs, const std::string& folder,
                                 const PreferencesFile& file);

}  // namespace sortwick::settings
