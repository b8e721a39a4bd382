/*
 * Turns a finished preview into words and list rows, and runs the window that shows them.
 * setPreview hands the preview to PreviewRows, which keeps the entries in order and, while a
 * filter is set, a list of indexes into them. The list is owner-data, so cellText words a row when
 * it is asked for. Typing in the filter box arrives in onCommand, which filters again and must
 * then call resetRows, or the list would go on with the old rows. The Sort Now button does no more
 * than call the owner's handler.
 */
#include "preview_window.h"

#include <commctrl.h>

#include <utility>

#include "platform/text_case.h"
#include "text.h"
#include "texts.h"

namespace sortwick::win32 {

namespace {

// Numbered from 1001 to stay clear of IDOK (1) and IDCANCEL (2), the standard ids of Enter and
// Esc.
enum Control : int {
    kFilterEditId = 1001,
    kListId,
    kCountLabelId,
    kSortButtonId,
};

constexpr ListWindow::Frame kFrame{.className = L"Sortwick.Preview",
                                   .caption = Text::PreviewCaption,
                                   .width = 820,
                                   .height = 440,
                                   .minWidth = 380,
                                   .minHeight = 200};
constexpr int kSortButtonWidth = 90;  // at 96 dpi

constexpr ListColumn kColumns[] = {
    {Text::PreviewFileColumn, 260},
    {Text::PreviewDestinationColumn, 260},
    {Text::PreviewReasonColumn, 270},
};

// Entry paths are split at "/": "Photos/2024/a.jpg" gives "a.jpg", and a path without a slash is a
// name already.
std::string nameOf(const engine::PreviewEntry& entry) {
    const std::size_t slash = entry.from.rfind('/');
    return slash == std::string::npos ? entry.from : entry.from.substr(slash + 1);
}

std::wstring filesText(std::size_t count) {
    return count == 1 ? words(Text::OneFile) : text(Text::Files, {std::to_wstring(count)});
}

}  // namespace

std::wstring previewCountText(const engine::Preview& preview) {
    if (preview.noDropFolder) {
        return words(Text::PreviewNoDropFolder);
    }
    // The order of the values must match the places in the text: files, to move, clashing,
    // staying.
    return text(Text::PreviewCounts,
                {filesText(preview.entries.size()), std::to_wstring(preview.moves),
                 std::to_wstring(preview.clashes), std::to_wstring(preview.stays)});
}

std::wstring previewReasonText(const engine::PreviewEntry& entry) {
    std::wstring reason;
    switch (entry.fate) {
        // A file that moves has nothing to explain: the reason stays empty unless the entry is
        // undated.
        case engine::PreviewFate::Moves:
            break;
        case engine::PreviewFate::Clashes:
            reason = text(Text::PreviewWouldClash, {nativePath(entry.clashWith)});
            break;
        case engine::PreviewFate::InUse:
            reason = words(Text::PreviewInUse);
            break;
        case engine::PreviewFate::HeldBack:
            reason = words(Text::PreviewHeldBack);
            break;
        case engine::PreviewFate::InPlace:
            reason = words(Text::PreviewInPlace);
            break;
        case engine::PreviewFate::Blocked:
            reason = words(Text::PreviewBlocked);
            break;
    }
    // Undated is apart from the fate: an undated file in use gets both reasons joined, one that
    // moves gets this one alone.
    if (entry.undated) {
        const std::wstring undated = words(Text::PreviewUndated);
        reason = reason.empty() ? undated : text(Text::PreviewReasons, {reason, undated});
    }
    return reason;
}

// ---- PreviewRows ----

void PreviewRows::setPreview(engine::Preview preview) {
    m_preview = std::move(preview);
    // The folded names match the old entries by index, so they go with them. applyFilter has to
    // run here: setFilter returns early when the filter is unchanged and would leave m_matches
    // pointing into the old entries.
    m_names.clear();
    applyFilter();
}

void PreviewRows::setFilter(const std::string& text) {
    // Compared after folding, so "ab" typed in place of "AB" costs no new search.
    std::string folded = platform::upperCase(text);
    if (folded == m_filter) {
        return;
    }
    m_filter = std::move(folded);
    applyFilter();
}

void PreviewRows::applyFilter() {
    m_matches.clear();
    // Without a filter m_matches stays empty and is not read: size() and at() go by the entries
    // themselves.
    if (m_filter.empty()) {
        return;
    }
    if (m_names.empty()) {
        m_names.reserve(m_preview.entries.size());
        for (const engine::PreviewEntry& entry : m_preview.entries) {
            m_names.push_back(platform::upperCase(nameOf(entry)));
        }
    }
    for (std::size_t row = 0; row < m_names.size(); ++row) {
        // The text may stand anywhere in the name. Rows are pushed in rising order, which keeps
        // the preview's order: names "A.TXT", "B.JPG", "CAT.TXT" under the filter "TXT" give
        // m_matches {0, 2}.
        if (m_names[row].find(m_filter) != std::string::npos) {
            m_matches.push_back(row);
        }
    }
}

std::size_t PreviewRows::size() const {
    return m_filter.empty() ? m_preview.entries.size() : m_matches.size();
}

// With m_matches {0, 2}, row 1 is entry 2. The row is not checked here, and the reference holds
// only until the next setPreview.
const engine::PreviewEntry& PreviewRows::at(std::size_t row) const {
    return m_preview.entries[m_filter.empty() ? row : m_matches[row]];
}

// ---- PreviewWindow ----

PreviewWindow::PreviewWindow(HINSTANCE instance, HWND owner, SortNowHandler onSortNow)
    : ListWindow(instance, owner, kFrame), m_onSortNow(std::move(onSortNow)) {
    if (!hwnd()) {
        return;
    }
    // Made in tab order.
    m_filterEdit =
        makeControl(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL, kFilterEditId);
    SendMessageW(m_filterEdit, EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(words(Text::PreviewFilterCue)));
    makeList(kListId, kColumns, LVS_OWNERDATA, 0);
    m_countLabel = makeControl(0, L"STATIC", words(Text::PreviewLooking),
                               SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE, kCountLabelId);
    m_sortButton = makeControl(0, L"BUTTON", words(Text::PreviewSortNow),
                               WS_TABSTOP | BS_PUSHBUTTON, kSortButtonId);
    setLayout(m_filterEdit, m_countLabel, {{m_sortButton, kSortButtonWidth}});
    rememberFocus(m_filterEdit);
}

PreviewWindow::~PreviewWindow() {
    // Before the members go: the window's messages read them.
    destroy();
}

void PreviewWindow::setPreview(engine::Preview preview) {
    // Worded first, as the next line moves `preview` away.
    SetWindowTextW(m_countLabel, previewCountText(preview).c_str());
    m_rows.setPreview(std::move(preview));
    // The rows were just filtered by the text they knew; this searches again only if the box holds
    // another one.
    m_rows.setFilter(windowText(m_filterEdit));
    resetRows(m_rows.size());
}

void PreviewWindow::showLooking() { SetWindowTextW(m_countLabel, words(Text::PreviewLooking)); }

// Setting the text is enough: the edit box reports a change with EN_CHANGE, and onCommand then
// clears the filter in m_rows.
void PreviewWindow::opening() {
    // Each opening starts with every file shown: a filter left from the last one would hide
    // files without a word.
    SetWindowTextW(m_filterEdit, L"");
}

std::wstring PreviewWindow::cellText(std::size_t row, int column) {
    const engine::PreviewEntry& entry = m_rows.at(row);
    // With several folders sorted, paths begin with the name of the folder they lie in.
    const std::vector<std::string>& folders = m_rows.preview().folders;
    const auto shown = [&folders, &entry](const std::string& relative) {
        // One folder needs no name in front, and an index outside the list falls back to the bare
        // path.
        if (folders.size() < 2 || entry.folder >= folders.size()) {
            return nativePath(relative);
        }
        return nativePathInFolder(folders[entry.folder], relative);
    };
    switch (column) {
        case 0:
            return shown(entry.from);
        case 1:
            return shown(entry.to);
        case 2:
            return previewReasonText(entry);
        default:
            return {};
    }
}

void PreviewWindow::onCommand(int id, int code) {
    switch (id) {
        case kFilterEditId:
            // The box sends other codes too, such as focus changes; only a changed text calls for
            // new rows.
            if (code == EN_CHANGE) {
                m_rows.setFilter(windowText(m_filterEdit));
                resetRows(m_rows.size());
            }
            break;
        case kSortButtonId:
            // Calling an empty std::function would throw.
            if (m_onSortNow) {
                m_onSortNow();
            }
            break;
        default:
            // Enter (IDOK) does not sort: only the button does, by its name.
            break;
    }
}

}  // namespace sortwick::win32
