/*
 * Compares two undo results field by field, and turns the counts of a finished pass into news for
 * the user, or into nothing when the pass did nothing worth telling.
 */
#include "app/notice.h"

namespace sortwick::app {

bool notice::UndoDone::operator==(const UndoDone& other) const {
    const engine::UndoReport& a = report;
    const engine::UndoReport& b = other.report;
    // The has_value() test comes before the contents of `resumed` are read: once it holds, a set
    // value in `a` means `b` has one too, so both can be dereferenced.
    return firstFiles == other.firstFiles && a.putBack == b.putBack && a.restored == b.restored &&
           a.foldersMade == b.foldersMade && a.changed == b.changed && a.missing == b.missing &&
           a.placeTaken == b.placeTaken && a.refused == b.refused && a.failed == b.failed &&
           a.noDropFolder == b.noDropFolder && a.stopped == b.stopped &&
           a.resumed.has_value() == b.resumed.has_value() &&
           (!a.resumed ||
            (a.resumed->passTime == b.resumed->passTime && a.resumed->files == b.resumed->files));
}

std::optional<PassNews> passNews(const engine::PassSummary& summary, std::size_t questions,
                                 std::chrono::system_clock::time_point ended) {
    // Questions alone are enough for news: no files and 1 question gives a PassNews, while zeros
    // throughout give nullopt.
    if (summary.moved + summary.renamed + summary.movedToErr + summary.overwritten == 0 &&
        questions == 0) {
        return std::nullopt;
    }
    return PassNews{summary.moved,       summary.renamed, summary.movedToErr,
                    summary.overwritten, questions,       ended};
}

}  // namespace sortwick::app
