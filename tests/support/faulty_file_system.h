#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace sortwick::test {

// A thin decorator over a real file system that can make chosen calls fail, for
// faults a real folder cannot produce when the tests run as root. Each hook, when
// set, is asked first with the call's path; a returned status replaces the call.
class FaultyFileSystem : public platform::FileSystem {
public:
    using Hook = std::function<std::optional<platform::Status>(const std::string& path)>;

    explicit FaultyFileSystem(platform::FileSystem& real) : m_real(real) {}

    Hook onCreateFolder;
    Hook onRemoveFolder;
    Hook onMoveReplace;
    Hook onReadFile;  // also asked by readFileStart
    Hook onWriteFileAtomic;
    Hook onCreateEmptyFile;
    Hook onRemoveFile;
    // Answers for `moveNoReplace` (by source path) and `inUse`, replacing the real ones.
    std::function<std::optional<platform::MoveResult>(const std::string& source)> onMoveNoReplace;
    std::function<std::optional<bool>(const std::string& path)> onInUse;
    // Called before every listing, for faults such as a file that vanishes meanwhile.
    std::function<void(const std::string& folder)> beforeList;

    void setCaseFoldRoot(const std::string& root) override { m_real.setCaseFoldRoot(root); }
    std::string resolveFolder(const std::string& folder) override {
        return m_real.resolveFolder(folder);
    }
    bool listFolder(const std::string& folder, std::vector<platform::Entry>& entries) override {
        if (beforeList) {
            beforeList(folder);
        }
        return m_real.listFolder(folder, entries);
    }
    bool fileExists(const std::string& path) override { return m_real.fileExists(path); }
    bool entryExists(const std::string& path) override { return m_real.entryExists(path); }
    bool folderExists(const std::string& path) override { return m_real.folderExists(path); }
    platform::Status createFolder(const std::string& path) override {
        return hooked(onCreateFolder, path, [&] { return m_real.createFolder(path); });
    }
    platform::Status removeFolder(const std::string& path) override {
        return hooked(onRemoveFolder, path, [&] { return m_real.removeFolder(path); });
    }
    platform::MoveResult moveNoReplace(const std::string& source,
                                       const std::string& destination) override {
        if (onMoveNoReplace) {
            if (auto result = onMoveNoReplace(source)) {
                return *result;
            }
        }
        return m_real.moveNoReplace(source, destination);
    }
    platform::Status moveReplace(const std::string& source,
                                 const std::string& destination) override {
        return hooked(onMoveReplace, source,
                      [&] { return m_real.moveReplace(source, destination); });
    }
    std::optional<platform::FileInfo> fileInfo(const std::string& path) override {
        return m_real.fileInfo(path);
    }
    bool sameFile(const std::string& a, const std::string& b) override {
        return m_real.sameFile(a, b);
    }
    bool inUse(const std::string& path, std::uint64_t id) override {
        if (onInUse) {
            if (auto answer = onInUse(path)) {
                return *answer;
            }
        }
        return m_real.inUse(path, id);
    }
    platform::Status readFile(const std::string& path, std::string& bytes) override {
        return hooked(onReadFile, path, [&] { return m_real.readFile(path, bytes); });
    }
    platform::Status createEmptyFile(const std::string& path) override {
        return hooked(onCreateEmptyFile, path, [&] { return m_real.createEmptyFile(path); });
    }
    platform::Status writeFileAtomic(const std::string& path, const std::string& bytes) override {
        return hooked(onWriteFileAtomic, path, [&] { return m_real.writeFileAtomic(path, bytes); });
    }
    platform::Status readFileStart(const std::string& path, std::size_t limit,
                                   std::string& bytes) override {
        return hooked(onReadFile, path, [&] { return m_real.readFileStart(path, limit, bytes); });
    }
    platform::Status removeFile(const std::string& path) override {
        return hooked(onRemoveFile, path, [&] { return m_real.removeFile(path); });
    }

private:
    template <typename Call>
    platform::Status hooked(const Hook& hook, const std::string& path, Call call) {
        if (hook) {
            if (auto status = hook(path)) {
                return *status;
            }
        }
        return call();
    }

    platform::FileSystem& m_real;
};

}  // namespace sortwick::test
