#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sortwick::test {

// A fresh folder under the system's temporary folder, removed with everything in it
// when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    // The folder as a core folder path (UTF-8, native separator at the end).
    std::string folder() const;

    // Creates a file (and any missing parent folders) at `relative` with `content`.
    void write(const std::string& relative, const std::string& content = "x") const;
    void mkdir(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    std::string read(const std::string& relative) const;

    // The regular files below the folder, as sorted relative paths with "/" separators.
    std::vector<std::string> files() const;

private:
    std::filesystem::path m_path;
};

}  // namespace sortwick::test
