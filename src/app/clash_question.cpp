#include "app/clash_question.h"

#include "platform/file_system.h"

namespace sortwick::app {

namespace {

// Where a native path separates its levels: a slash does too where the native separator is
// a backslash, as no file name there holds one.
constexpr const char* kLevelSeparators = platform::kSeparator == '/' ? "/" : "\\/";

ClashFile fileOf(const engine::FileFacts& facts) {
    ClashFile file{facts.path, {}, facts.path, facts.size, facts.modified};
    if (const std::size_t cut = facts.path.find_last_of(kLevelSeparators);
        cut != std::string::npos) {
        file.folder = facts.path.substr(0, cut + 1);
        file.name = facts.path.substr(cut + 1);
    }
    return file;
}

}  // namespace

ClashQuestion clashQuestion(const engine::Clash& clash) {
    ClashQuestion question;
    question.incoming = fileOf(clash.incoming);
    question.waiting = fileOf(clash.waiting);
    question.laterClashes = clash.laterClashes;
    return question;
}

}  // namespace sortwick::app
