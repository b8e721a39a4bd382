#include "clash_window.h"

#include <shlwapi.h>

#include <string>

#include "text.h"

namespace sortwick::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Sortwick.ClashQuestion";

// Button ids clear of IDOK and IDCANCEL, which the dialog keys send.
constexpr int kFirstButtonId = 100;
constexpr int kDefaultButtonId = kFirstButtonId + 2;
constexpr int kForEveryClashId = kFirstButtonId + 3;
constexpr UINT_PTR kGuardTimer = 1;

// Places at 96 dpi. The question and the buttons keep the classic prompt's places; the
// facts of both files sit between them, so the window is taller by their four lines.
constexpr int kClientWidth = 353;
constexpr int kFactsHeight = 72;
constexpr int kBoxHeight = 24;
constexpr int kClientHeight = 112 + kFactsHeight + kBoxHeight;
constexpr RECT kQuestionPlace{8, 8, 8 + 329, 8 + 57};
constexpr int kFactsTop = 68;
constexpr int kFactLineHeight = 16;
constexpr int kButtonLeft[3] = {8, 128, 248};
constexpr int kButtonTop = 72 + kFactsHeight;
constexpr int kButtonWidth = 97;
constexpr int kButtonHeight = 33;

constexpr const wchar_t* kCaptions[3] = {L"&Overwrite", L"&Rename", L"Move To &Err"};
constexpr engine::ClashAnswer kAnswers[3] = {
    engine::ClashAnswer::Overwrite, engine::ClashAnswer::Rename, engine::ClashAnswer::MoveToErr};

std::wstring sizeText(const std::optional<std::uint64_t>& size) {
    if (!size) {
        return L"size unknown";
    }
    wchar_t shortForm[64] = {};
    StrFormatByteSizeW(static_cast<LONGLONG>(*size), shortForm, 64);
    std::wstring text = shortForm;
    if (*size >= 1024) {
        // The exact count tells two files of nearly one size apart.
        text += L" (" + std::to_wstring(*size) + L" bytes)";
    }
    return text;
}

std::wstring timeText(const std::optional<std::int64_t>& modified) {
    if (!modified) {
        return L"modified: unknown";
    }
    const std::optional<SYSTEMTIME> local = localTimeOf(*modified);
    if (!local) {
        return L"modified: unknown";
    }
    wchar_t date[80] = {};
    wchar_t time[80] = {};
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &*local, nullptr, date, 80, nullptr);
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &*local, nullptr, time, 80);
    return std::wstring(L"modified ") + date + L" " + time;
}

std::wstring factsLine(const engine::FileFacts& facts) {
    return L"      " + sizeText(facts.size) + L", " + timeText(facts.modified);
}

}  // namespace

ClashWindow::ClashWindow(HINSTANCE instance, HWND owner, const engine::Clash& clash,
                         AnswerHandler onAnswer)
    : m_owner(owner), m_onAnswer(std::move(onAnswer)) {
    registerClass(instance, kClassName, nullptr);
    // A fixed tool window: a small title bar with the caption and a close box only.
    if (!createWindow(instance, kClassName, L"Sortwick", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                      WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT, owner)) {
        return;
    }
    const auto makeStatic = [&](const std::wstring& text, DWORD style) {
        return CreateWindowExW(0, L"STATIC", text.c_str(),
                               WS_CHILD | WS_VISIBLE | SS_NOPREFIX | style, 0, 0, 0, 0, hwnd(),
                               nullptr, instance, nullptr);
    };
    // Wraps at blanks, and inside a long path where it has none.
    std::wstring question = widen(clash.waiting.path) + L" already exists, do you want to?";
    if (clash.laterClashes > 0) {
        question += L" " + std::to_wstring(clash.laterClashes) +
                    (clash.laterClashes == 1 ? L" more file of this pass clashes."
                                             : L" more files of this pass clash.");
    }
    m_question = makeStatic(question, SS_LEFT | SS_EDITCONTROL);
    m_facts[0] =
        makeStatic(L"Incoming: " + widen(clash.incoming.path), SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS);
    m_facts[1] = makeStatic(factsLine(clash.incoming), SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS);
    m_facts[2] =
        makeStatic(L"Waiting:  " + widen(clash.waiting.path), SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS);
    m_facts[3] = makeStatic(factsLine(clash.waiting), SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS);
    for (int i = 0; i < 3; ++i) {
        const DWORD kind = (i == 2) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        m_buttons[i] = CreateWindowExW(
            0, L"BUTTON", kCaptions[i], WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, 0, 0, 0, 0,
            hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButtonId + i)), instance,
            nullptr);
    }
    m_forEveryClash = CreateWindowExW(
        0, L"BUTTON", L"&Do this for every clash in this pass",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0, 0, hwnd(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kForEveryClashId)), instance, nullptr);
    relayout();
    rememberFocus(m_buttons[0]);
}

void ClashWindow::relayout() {
    std::vector<ControlPlace> places{{m_question, kQuestionPlace}};
    for (int i = 0; i < 4; ++i) {
        // A small gap between the two files.
        const int top = kFactsTop + i * kFactLineHeight + (i >= 2 ? 4 : 0);
        places.push_back({m_facts[i], {8, top, 8 + 337, top + kFactLineHeight}});
    }
    for (int i = 0; i < 3; ++i) {
        places.push_back({m_buttons[i],
                          {kButtonLeft[i], kButtonTop, kButtonLeft[i] + kButtonWidth,
                           kButtonTop + kButtonHeight}});
    }
    const int boxTop = kButtonTop + kButtonHeight + 4;
    places.push_back({m_forEveryClash, {8, boxTop, 8 + 337, boxTop + kBoxHeight - 4}});
    placeControls(places);
}

bool ClashWindow::show() {
    if (!hwnd()) {
        return false;
    }
    setClientSize(kClientWidth, kClientHeight, false, m_owner);
    // Nothing takes input until the guard is over: a press begun now cannot end as a click.
    for (HWND control : {m_buttons[0], m_buttons[1], m_buttons[2], m_forEveryClash}) {
        EnableWindow(control, FALSE);
    }
    m_guard.shown();
    SetTimer(hwnd(), kGuardTimer, static_cast<UINT>(m_guard.remaining().count()), nullptr);
    m_focused = showWithoutStealingFocus(hwnd());
    return m_focused;
}

void ClashWindow::bringToFront() {
    if (!hwnd()) {
        return;
    }
    ShowWindow(hwnd(), SW_SHOWNORMAL);
    SetForegroundWindow(hwnd());
}

void ClashWindow::answer(engine::ClashAnswer chosen) {
    if (m_answered) {
        return;
    }
    m_answered = true;
    // Closing the question chooses nothing, for this file or any other.
    const bool forEveryClash = chosen != engine::ClashAnswer::Closed &&
                               SendMessageW(m_forEveryClash, BM_GETCHECK, 0, 0) == BST_CHECKED;
    ShowWindow(hwnd(), SW_HIDE);
    m_onAnswer(chosen, forEveryClash);
}

LRESULT ClashWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            if (id >= kFirstButtonId && id < kFirstButtonId + 3 && HIWORD(wParam) == BN_CLICKED &&
                IsWindowEnabled(m_buttons[0])) {
                answer(kAnswers[id - kFirstButtonId]);
            }
            // IDCANCEL (Esc) and IDOK choose nothing: the question stays open.
            return 0;
        }
        case DM_GETDEFID:
            return MAKELRESULT(kDefaultButtonId, DC_HASDEFID);
        case WM_CLOSE:
            answer(engine::ClashAnswer::Closed);
            return 0;
        case WM_TIMER:
            if (wParam == kGuardTimer) {
                KillTimer(hwnd(), kGuardTimer);
                if (m_guard.holds()) {  // a timer may come a little early
                    SetTimer(hwnd(), kGuardTimer,
                             static_cast<UINT>(m_guard.remaining().count()) + 1, nullptr);
                    return 0;
                }
                for (HWND control : {m_buttons[0], m_buttons[1], m_buttons[2], m_forEveryClash}) {
                    EnableWindow(control, TRUE);
                }
                if (m_focused || GetForegroundWindow() == hwnd()) {
                    SetFocus(m_buttons[0]);
                }
                // The default look comes back with the enabled buttons.
                SendMessageW(hwnd(), DM_SETDEFID, kDefaultButtonId, 0);
            }
            return 0;
        default:
            return WindowBase::handleMessage(message, wParam, lParam);
    }
}

}  // namespace sortwick::win32
