#include "clash_window.h"

#include <commctrl.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "text.h"
#include "texts.h"

namespace sortwick::win32 {

namespace {

constexpr wchar_t kClassName[] = L"Sortwick.ClashQuestion";

// Button ids clear of IDOK and IDCANCEL, which the dialog keys send.
constexpr int kFirstButtonId = 100;
constexpr int kForEveryClashId = kFirstButtonId + 3;
constexpr UINT_PTR kGuardTimer = 1;

// Places at 96 dpi: the classic prompt's width and buttons. The question and each file's
// name take the lines their text needs, so the window's height follows them.
constexpr int kClientWidth = 353;
constexpr int kMargin = 8;
constexpr int kLineHeight = 16;
constexpr int kIndent = 16;  // of a file's name and facts under its caption
constexpr int kButtonWidth = 97;
constexpr int kButtonHeight = 33;
constexpr int kBoxHeight = 20;
// The least the question keeps on a screen too small for all of it.
constexpr int kQuestionMinimumLines = 2;
// Room for the tool window's frame, at 96 dpi.
constexpr int kFrameRoom = 32;

Text captionOf(engine::ClashAnswer answer) {
    switch (answer) {
        case engine::ClashAnswer::Overwrite:
            return Text::AnswerOverwrite;
        case engine::ClashAnswer::Rename:
            return Text::AnswerRename;
        case engine::ClashAnswer::MoveToErr:
        case engine::ClashAnswer::Closed:
            break;
    }
    return Text::AnswerMoveToErr;
}

std::wstring sizeText(const std::optional<std::uint64_t>& size) {
    if (!size) {
        return words(Text::SizeUnknown);
    }
    wchar_t shortForm[64] = {};
    StrFormatByteSizeW(static_cast<LONGLONG>(*size), shortForm, 64);
    if (*size >= 1024) {
        // The exact count tells two files of nearly one size apart.
        return text(Text::Bytes, {shortForm, std::to_wstring(*size)});
    }
    return shortForm;
}

std::wstring timeText(const std::optional<std::int64_t>& modified) {
    if (!modified) {
        return words(Text::ModifiedUnknown);
    }
    const std::optional<SYSTEMTIME> local = localTimeOf(*modified);
    if (!local) {
        return words(Text::ModifiedUnknown);
    }
    wchar_t date[80] = {};
    wchar_t time[80] = {};
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &*local, nullptr, date, 80, nullptr);
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &*local, nullptr, time, 80);
    return text(Text::Modified, {date, time});
}

std::wstring factsLine(const app::ClashFile& facts) {
    return sizeText(facts.size) + L", " + timeText(facts.modified);
}

// The tip's text of a path: the folder on one line and the name below it, cut into lines
// short enough for any screen (a tip wraps at blanks only).
std::wstring tipText(const std::wstring& folder, const std::wstring& name) {
    constexpr std::size_t kTipLine = 64;
    std::wstring text = folder;
    for (std::size_t at = 0; at < name.size(); at += kTipLine) {
        text += L"\r\n" + name.substr(at, kTipLine);
    }
    return text;
}

}  // namespace

ClashWindow::ClashWindow(HINSTANCE instance, HWND owner, const app::ClashQuestion& question,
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
    std::wstring asked = text(Text::AlreadyExists, {widen(question.waiting.path)});
    if (question.laterClashes > 0) {
        asked += L" " + (question.laterClashes == 1
                             ? text(Text::OneMoreClash)
                             : text(Text::MoreClashes, {std::to_wstring(question.laterClashes)}));
    }
    m_question = makeStatic(asked, SS_LEFT | SS_EDITCONTROL);
    m_tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, hwnd(), nullptr, instance, nullptr);
    // Each file: its caption and folder on one line, the name in full below (wrapped), then
    // its size and time, which a long name or folder never pushes out of sight.
    const app::ClashFile* files[2] = {&question.incoming, &question.waiting};
    const wchar_t* captions[2] = {words(Text::IncomingCaption), words(Text::WaitingCaption)};
    for (int i = 0; i < 2; ++i) {
        FileLines& lines = m_files[i];
        const std::wstring folder = widen(files[i]->folder);
        const std::wstring name = widen(files[i]->name);
        const std::wstring tip = tipText(folder, name);
        lines.caption = makeStatic(captions[i], SS_LEFT);
        lines.folder = makeStatic(folder, SS_LEFTNOWORDWRAP | SS_PATHELLIPSIS | SS_NOTIFY);
        lines.name = makeStatic(name, SS_LEFT | SS_EDITCONTROL | SS_NOTIFY);
        lines.nameText = name;
        lines.facts = makeStatic(factsLine(*files[i]), SS_LEFTNOWORDWRAP | SS_ENDELLIPSIS);
        // The whole path shows under the mouse, over the folder and the name (the tip keeps
        // a copy of its text).
        for (HWND control : {lines.folder, lines.name}) {
            TOOLINFOW tool{};
            tool.cbSize = sizeof(tool);
            tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            tool.hwnd = hwnd();
            tool.uId = reinterpret_cast<UINT_PTR>(control);
            tool.lpszText = const_cast<wchar_t*>(tip.c_str());
            SendMessageW(m_tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    for (int i = 0; i < 3; ++i) {
        const engine::ClashAnswer answer = question.answers.at(static_cast<std::size_t>(i));
        const bool isDefault = answer == question.defaultAnswer;
        const DWORD kind = isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        m_buttons[i] = CreateWindowExW(
            0, L"BUTTON", words(captionOf(answer)), WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, 0, 0,
            0, 0, hwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstButtonId + i)),
            instance, nullptr);
        m_answers[i] = answer;
        if (isDefault) {
            m_defaultId = kFirstButtonId + i;
        }
        if (answer == question.firstFocus || !m_firstFocus) {
            m_firstFocus = m_buttons[i];
        }
    }
    m_forEveryClash = CreateWindowExW(
        0, L"BUTTON", L"&Do this for every clash in this pass",
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0, 0, 0, hwnd(),
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kForEveryClashId)), instance, nullptr);
    m_questionText = asked;
    relayout();
    rememberFocus(m_firstFocus);
}

int ClashWindow::textHeight(const std::wstring& text, int width) const {
    int height = kLineHeight;
    if (const HDC dc = GetDC(hwnd())) {
        const HGDIOBJ previous = SelectObject(dc, font());
        RECT measure{0, 0, scaled(width, dpi()), 0};
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure,
                  DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
        SelectObject(dc, previous);
        ReleaseDC(hwnd(), dc);
        height = MulDiv(measure.bottom - measure.top, kBaseDpi, static_cast<int>(dpi())) + 2;
    }
    return std::max(height, kLineHeight);
}

int ClashWindow::textWidth(HWND control) const {
    const std::wstring text = widen(windowText(control));
    int width = 0;
    if (const HDC dc = GetDC(hwnd())) {
        const HGDIOBJ previous = SelectObject(dc, font());
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, previous);
        ReleaseDC(hwnd(), dc);
        width = MulDiv(extent.cx, kBaseDpi, static_cast<int>(dpi())) + 2;
    }
    return width;
}

void ClashWindow::relayout() {
    const int inner = m_clientWidth - 2 * kMargin;
    int questionHeight = textHeight(m_questionText, inner);
    int nameHeights[2] = {};
    for (int i = 0; i < 2; ++i) {
        nameHeights[i] = textHeight(m_files[i].nameText, inner - kIndent);
    }
    const int below = 2 * (2 * kLineHeight + 4) + nameHeights[0] + nameHeights[1] + kMargin +
                      kButtonHeight + 4 + kBoxHeight + kMargin;
    // On a screen too small for everything the question gives up lines first: the files'
    // names and facts, the buttons and the box always show.
    if (m_maxClientHeight > 0 && kMargin + questionHeight + 8 + below > m_maxClientHeight) {
        questionHeight =
            std::max(kQuestionMinimumLines * kLineHeight, m_maxClientHeight - below - kMargin - 8);
    }
    std::vector<ControlPlace> places{
        {m_question, {kMargin, kMargin, kMargin + inner, kMargin + questionHeight}}};
    int top = kMargin + questionHeight + 8;
    for (int i = 0; i < 2; ++i) {
        const FileLines& lines = m_files[i];
        const int captionWidth = std::min(textWidth(lines.caption), inner / 2);
        places.push_back(
            {lines.caption, {kMargin, top, kMargin + captionWidth, top + kLineHeight}});
        places.push_back(
            {lines.folder, {kMargin + captionWidth + 4, top, kMargin + inner, top + kLineHeight}});
        top += kLineHeight;
        places.push_back(
            {lines.name, {kMargin + kIndent, top, kMargin + inner, top + nameHeights[i]}});
        top += nameHeights[i];
        places.push_back(
            {lines.facts, {kMargin + kIndent, top, kMargin + inner, top + kLineHeight}});
        top += kLineHeight + 4;
    }
    top += kMargin - 4;
    // The three buttons at the left, the middle and the right.
    const int lefts[3] = {kMargin, (m_clientWidth - kButtonWidth) / 2,
                          m_clientWidth - kMargin - kButtonWidth};
    for (int i = 0; i < 3; ++i) {
        places.push_back(
            {m_buttons[i], {lefts[i], top, lefts[i] + kButtonWidth, top + kButtonHeight}});
    }
    top += kButtonHeight + 4;
    places.push_back({m_forEveryClash, {kMargin, top, kMargin + inner, top + kBoxHeight}});
    m_clientHeight = top + kBoxHeight + kMargin;
    placeControls(places);
    // Long paths in the tip wrap at about the width of the question.
    SendMessageW(m_tips, TTM_SETMAXTIPWIDTH, 0, scaled(2 * kClientWidth, dpi()));
}

bool ClashWindow::show() {
    if (!hwnd()) {
        return false;
    }
    // Never wider or taller than the work area of the owner's monitor.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromWindow(m_owner ? m_owner : hwnd(), MONITOR_DEFAULTTOPRIMARY),
                        &monitor)) {
        const RECT& area = monitor.rcWork;
        const int areaWidth = MulDiv(area.right - area.left, kBaseDpi, static_cast<int>(dpi()));
        const int areaHeight = MulDiv(area.bottom - area.top, kBaseDpi, static_cast<int>(dpi()));
        m_clientWidth =
            std::clamp(areaWidth - kFrameRoom, 3 * kButtonWidth + 4 * kMargin, kClientWidth);
        m_maxClientHeight = areaHeight - kFrameRoom;
        relayout();
    }
    setClientSize(m_clientWidth, m_clientHeight, false, m_owner);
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
                answer(m_answers[id - kFirstButtonId]);
            }
            // IDCANCEL (Esc) and IDOK choose nothing: the question stays open.
            return 0;
        }
        case DM_GETDEFID:
            return MAKELRESULT(m_defaultId, DC_HASDEFID);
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
                    SetFocus(m_firstFocus);
                }
                // The default look comes back with the enabled buttons.
                SendMessageW(hwnd(), DM_SETDEFID, m_defaultId, 0);
            }
            return 0;
        default:
            return WindowBase::handleMessage(message, wParam, lParam);
    }
}

}  // namespace sortwick::win32
