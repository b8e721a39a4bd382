#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_services.h"
#include "platform/file_system.h"

namespace sortwick::test {

// A thin decorator over a real file system that can make chosen calls fail, for faults a
// real folder cannot produce when the tests run as root. Each hook, when set, is asked
// first with the call's full path (a held folder's path and the name); a returned status
// makes the call fail with its code instead (of systemErrorCategory, whose message is the
// system's own).
class FaultyFileSystem : public platform::FileSystem {
public:
    using Hook = std::function<std::optional<platform::Status>(const std::string& path)>;

    explicit FaultyFileSystem(platform::FileSystem& real) : m_real(real) {}

    Hook
        onCreateFolder;  // createFolder, and both makeFolder calls whether or not the folder exists
    Hook onRemoveFolder;
    Hook onReadFile;  // also asked by readFileStart and readFileEnd
    Hook onWriteFileAtomic;
    Hook onCreateEmptyFile;
    Hook onRemoveFile;
    Hook onFileInfo;  // a status makes fileInfo answer nothing, as for a file it cannot look at
    // Answers for `moveChecked` (by source path), replacing the real ones.
    std::function<std::optional<platform::MoveResult>(const std::string& source)> onMoveNoReplace;
    // Called before every listing, with the folder's path, for faults such as a file that
    // vanishes meanwhile.
    std::function<void(const std::string& folder)> beforeList;
    // Called with the parent's path before a lookup of a sub-folder by name (openFolder,
    // makeFolder) that no folder of exactly that name answers: on a file system that tells
    // case apart, the real one then lists the parent to find the name in another case.
    std::function<void(const std::string& folder)> onCaseSearch;

    platform::OpenResult openFolder(const std::string& path) override {
        return m_real.openFolder(path);
    }
    platform::OpenResult openFolder(const platform::Folder& parent,
                                    std::string_view name) override {
        noteCaseSearch(parent, name);
        return m_real.openFolder(parent, name);
    }
    platform::OpenResult makeFolder(const platform::Folder& parent,
                                    std::string_view name) override {
        noteCaseSearch(parent, name);
        if (auto status = ask(onCreateFolder, parent.path() + std::string(name))) {
            return platform::OpenResult{{}, platform::OpenOutcome::Failed, status->error()};
        }
        return m_real.makeFolder(parent, name);
    }
    platform::OpenResult makeListedMissingFolder(const platform::Folder& parent,
                                                 std::string_view name) override {
        if (auto status = ask(onCreateFolder, parent.path() + std::string(name))) {
            return platform::OpenResult{{}, platform::OpenOutcome::Failed, status->error()};
        }
        return m_real.makeListedMissingFolder(parent, name);
    }
    std::error_code list(const platform::Folder& folder,
                         std::vector<platform::Entry>& entries) override {
        if (beforeList) {
            beforeList(folder.path());
        }
        return m_real.list(folder, entries);
    }
    bool fileExists(const platform::Folder& folder, std::string_view name) override {
        return m_real.fileExists(folder, name);
    }
    bool entryExists(const platform::Folder& folder, std::string_view name) override {
        return m_real.entryExists(folder, name);
    }
    std::optional<platform::FileInfo> fileInfo(const platform::Folder& folder,
                                               std::string_view name) override {
        if (ask(onFileInfo, folder.path() + std::string(name))) {
            return std::nullopt;
        }
        return m_real.fileInfo(folder, name);
    }
    platform::CheckedMove moveChecked(const platform::Folder& from, std::string_view name,
                                      const platform::MoveCheck& check, const platform::Folder& to,
                                      std::string_view newName) override {
        if (onMoveNoReplace) {
            if (auto result = onMoveNoReplace(from.path() + std::string(name))) {
                platform::CheckedMove answered;
                answered.result = *result;
                return answered;
            }
        }
        return m_real.moveChecked(from, name, check, to, newName);
    }
    platform::RemoveResult removeFolder(const platform::Folder& parent,
                                        std::string_view name) override {
        const std::string path = parent.path() + std::string(name) + platform::kSeparator;
        if (auto status = ask(onRemoveFolder, path)) {
            return platform::RemoveResult{platform::RemoveOutcome::Failed, status->error()};
        }
        return m_real.removeFolder(parent, name);
    }
    std::error_code listFolder(const std::string& folder,
                               std::vector<platform::Entry>& entries) override {
        if (beforeList) {
            beforeList(folder);
        }
        return m_real.listFolder(folder, entries);
    }
    bool fileExists(const std::string& path) override { return m_real.fileExists(path); }
    bool entryExists(const std::string& path) override { return m_real.entryExists(path); }
    bool folderExists(const std::string& path) override { return m_real.folderExists(path); }
    std::error_code createFolder(const std::string& path) override {
        return hooked(onCreateFolder, path, [&] { return m_real.createFolder(path); });
    }
    std::error_code readFile(const std::string& path, std::string& bytes) override {
        return hooked(onReadFile, path, [&] { return m_real.readFile(path, bytes); });
    }
    std::error_code createEmptyFile(const std::string& path) override {
        return hooked(onCreateEmptyFile, path, [&] { return m_real.createEmptyFile(path); });
    }
    std::error_code writeFileAtomic(const std::string& path, const std::string& bytes) override {
        return hooked(onWriteFileAtomic, path, [&] { return m_real.writeFileAtomic(path, bytes); });
    }
    bool isReadOnly(const std::string& path) override { return m_real.isReadOnly(path); }
    std::error_code readFileStart(const std::string& path, std::size_t limit,
                                  std::string& bytes) override {
        return hooked(onReadFile, path, [&] { return m_real.readFileStart(path, limit, bytes); });
    }
    std::error_code readFileEnd(const std::string& path, std::size_t limit, std::string& bytes,
                                std::uint64_t& before) override {
        return hooked(onReadFile, path,
                      [&] { return m_real.readFileEnd(path, limit, bytes, before); });
    }
    std::error_code removeFile(const std::string& path) override {
        return hooked(onRemoveFile, path, [&] { return m_real.removeFile(path); });
    }

private:
    void noteCaseSearch(const platform::Folder& parent, std::string_view name) {
        // Something that is no regular file has the name: a folder (or a link, which is
        // searched past as well, but no test here needs that told apart).
        const bool folderThere =
            m_real.entryExists(parent, name) && !m_real.fileInfo(parent, name).has_value();
        if (onCaseSearch && !folderThere) {
            onCaseSearch(parent.path());
        }
    }

    static std::optional<platform::Status> ask(const Hook& hook, const std::string& path) {
        return hook ? hook(path) : std::nullopt;
    }

    template <typename Call>
    std::error_code hooked(const Hook& hook, const std::string& path, Call call) {
        if (auto status = ask(hook, path)) {
            return status->error();
        }
        return call();
    }

    platform::FileSystem& m_real;
};

// The same for the file services: the trash and the look at files in use.
class FaultyFileServices : public platform::FileServices {
public:
    using Hook = FaultyFileSystem::Hook;

    explicit FaultyFileServices(platform::FileServices& real) : m_real(real) {}

    Hook onReplace;  // by the incoming file's path
    // Answers for `inUse`, replacing the real ones.
    std::function<std::optional<bool>(const std::string& path)> onInUse;

    platform::ReplaceResult replaceChecked(const platform::Folder& from, std::string_view name,
                                           std::uint64_t id, const platform::Folder& to,
                                           std::string_view waitingName,
                                           const platform::ReplaceCheck& check) override {
        if (auto status = onReplace ? onReplace(from.path() + std::string(name)) : std::nullopt) {
            platform::ReplaceResult failed;
            failed.error = status->error();
            return failed;
        }
        return m_real.replaceChecked(from, name, id, to, waitingName, check);
    }
    platform::RestoreResult restoreFromTrash(const std::string& keptAt, const platform::Folder& to,
                                             std::string_view name) override {
        return m_real.restoreFromTrash(keptAt, to, name);
    }
    bool inUse(const platform::Folder& folder, std::string_view name, std::uint64_t id) override {
        if (onInUse) {
            if (auto answer = onInUse(folder.path() + std::string(name))) {
                return *answer;
            }
        }
        return m_real.inUse(folder, name, id);
    }
    void passStarted() override { m_real.passStarted(); }
    void previewStarted() override { m_real.previewStarted(); }

private:
    platform::FileServices& m_real;
};

}  // namespace sortwick::test
