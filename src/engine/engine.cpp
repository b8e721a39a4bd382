/*
 * Passes each public call straight on to the one Sorter that the Engine makes in its constructor
 * and owns until it is destroyed. Nothing is decided or kept here, so the order of calls and the
 * rules about threads are those of the Sorter. The only conversion is of the two yes-or-no enums,
 * which become plain bools.
 */
#include "engine/engine.h"

#include "sorter.h"

namespace sortwick::engine {

Engine::Engine(platform::FileSystem& fs, platform::FileServices& services, PassObserver& observer,
               ClashQuestion& clashes)
    : m_sorter(std::make_unique<Sorter>(fs, services, observer, clashes)) {}

// Defaulted here and not in the header, where Sorter is only declared: unique_ptr needs the
// complete type to delete it.
Engine::~Engine() = default;

DropFolderStatus Engine::setDropFolder(const std::string& desktopFolder, MakeMissing make) {
    return m_sorter->setDropFolder(desktopFolder, make == MakeMissing::Yes);
}

DropFolderStatus Engine::setSortedFolder(const std::string& folder, SubFolders subFolders) {
    return m_sorter->setSortedFolder(folder, subFolders == SubFolders::Sorted);
}

const std::string& Engine::dropFolder() const { return m_sorter->dropFolder(); }

void Engine::setGroups(std::shared_ptr<const common::GroupList> groups) {
    m_sorter->setGroups(std::move(groups));
}

PassSummary Engine::runPass(PassKind kind) { return m_sorter->runPass(kind); }

UndoReport Engine::undo(const std::vector<Operation>& operations) {
    return m_sorter->undo(operations);
}

void Engine::holdBack(const std::vector<Operation>& putBack) { m_sorter->holdBack(putBack); }

Preview Engine::preview(std::uint64_t ticket) { return m_sorter->preview(ticket); }

std::uint64_t Engine::previewTicket() const { return m_sorter->previewTicket(); }

void Engine::cancelPreviews() { m_sorter->cancelPreviews(); }

void Engine::requestStop() { m_sorter->requestStop(); }

}  // namespace sortwick::engine
