#include <algorithm>

#include "engine/engine.h"
#include "path_text.h"
#include "platform/text_case.h"

namespace sortwick::engine {

using platform::kSeparator;

void Engine::SortFiles(bool RecheckMisc) {
    if (m_stopRequested || m_dropFolder.empty()) {
        return;
    }
    if (m_passRunning) {
        // Interleaved passes would meet each other's moved files as clashes with themselves.
        if (std::find(m_queuedPasses.begin(), m_queuedPasses.end(), RecheckMisc) ==
            m_queuedPasses.end()) {
            m_queuedPasses.push_back(RecheckMisc);
        }
        return;
    }
    m_passRunning = true;
    m_host.stopTimer();
    runPass(RecheckMisc);
    while (!m_stopRequested && !m_queuedPasses.empty()) {
        bool next = m_queuedPasses.front();
        m_queuedPasses.erase(m_queuedPasses.begin());
        runPass(next);
    }
    m_queuedPasses.clear();
    m_passRunning = false;
    m_host.startTimer();
}

void Engine::runPass(bool recheckMisc) {
    clearPassCaches();
    FileList files;
    CollectFiles(recheckMisc ? m_dropFolder + "MISC" + kSeparator : m_dropFolder, files, true);
    m_host.setInfo(m_dropFolder);
    for (const FoundFile& file : files) {
        if (m_stopRequested || !sortOne(file)) {
            break;
        }
    }
    clearPassCaches();
}

bool Engine::sortOne(const FoundFile& file) {
    const std::string& source = file.path;
    std::string destination = destinationIn(source, false);
    if (!yieldToHost()) {
        return false;
    }
    if (destination.empty()) {
        return true;  // its folder cannot be made here: the file stays where it is
    }
    // Both paths end in the same name, so their folders decide.
    std::size_t nameSize = fileName(source).size();
    std::string_view sourceFolder(source.data(), source.size() - nameSize);
    std::string_view destinationFolder(destination.data(), destination.size() - nameSize);
    if (sourceFolder == destinationFolder ||
        platform::equalsIgnoreCase(sourceFolder, destinationFolder)) {
        return true;
    }
    if (file.downloading || m_fs.inUse(source, file.id)) {
        return true;  // met again on the next pass, once it is free
    }
    // The no-replace move reports a clash itself, so only a clash costs a second look.
    switch (m_fs.moveNoReplace(source, destination)) {
        case platform::MoveResult::Moved:
        case platform::MoveResult::Failed:  // vanished or unreadable: quiet, as every move
            return true;
        case platform::MoveResult::DestinationTaken:
            break;
    }
    if (!m_fs.fileExists(destination)) {
        return true;  // a folder, link or hidden file has the name: no question, the file stays
    }
    Choice answer = m_host.askChoice(destination + " already exists, do you want to?", "Overwrite",
                                     "Rename", "Move To Err");
    if (m_stopRequested) {
        return false;
    }
    resolveClash(file, destination, answer);
    return true;
}

void Engine::resolveClash(const FoundFile& file, const std::string& destination, Choice answer) {
    const std::string& source = file.path;
    if (m_fs.inUse(source, file.id)) {
        return;  // opened while the question was open: asked again on a later pass
    }
    switch (answer) {
        case Choice::Overwrite: {
            if (m_fs.sameFile(source, destination)) {
                return;  // one file under two names: replacing one by the other would lose it
            }
            if (m_fs.inUse(destination, 0)) {
                return;  // an open file cannot be replaced on Windows either; asked next pass
            }
            // A failed replace leaves both files as they were; the next pass asks again.
            (void)m_fs.moveReplace(source, destination);
            return;
        }
        case Choice::Rename:
            RenameQuietly(source, UniqueName(destination));
            return;
        case Choice::MoveToErr: {
            std::string errDestination = destinationIn(source, true);
            if (!errDestination.empty()) {
                RenameQuietly(source, errDestination);
            }
            return;
        }
        case Choice::Closed:
            return;  // the user chose nothing: nothing is deleted, asked again next pass
    }
    // Any other value is no answer either.
}

void Engine::RenameQuietly(const std::string& source, const std::string& destination) {
    // Whatever the failure, the file stays where it was and the next pass meets it again.
    (void)m_fs.moveNoReplace(source, destination);
}

void Engine::requestStop() {
    m_stopRequested = true;
    m_queuedPasses.clear();
}

bool Engine::yieldToHost() {
    m_host.yield();
    return !m_stopRequested;
}

}  // namespace sortwick::engine
