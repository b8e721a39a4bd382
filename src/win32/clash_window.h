#pragma once

#include <functional>
#include <string>

#include "app/clash_question.h"
#include "app/input_guard.h"
#include "engine/pass_observer.h"
#include "window_base.h"

namespace sortwick::win32 {

// The clash question: "<destination> already exists, do you want to?", what is known of
// the incoming and the waiting file, the answers "Overwrite", "Rename" and "Move To Err"
// (the default; the focus starts on "Overwrite"; Esc chooses nothing) and a box to give the
// answer for every clash of the pass. A modeless tool window owned by the main window, so it
// has no taskbar entry and the UI thread stays free while the pass waits. Its buttons and
// box take no input for the first half second after it is shown (they are disabled), so a
// click, a key or an access key meant for another window is never taken for an answer.
// Closing it by its close box or Alt+F4 answers Closed.
class ClashWindow final : public WindowBase {
public:
    // The answer, and whether it is for every later clash of the pass.
    using AnswerHandler = std::function<void(engine::ClashAnswer, bool forEveryClash)>;

    // `onAnswer` is called once, with the answer, on the UI thread; the window hides
    // itself first. The owner deletes the object afterwards (not from inside the call).
    ClashWindow(HINSTANCE instance, HWND owner, const app::ClashQuestion& question,
                AnswerHandler onAnswer);

    // Shows the question centred on the owner's monitor. Returns true when it took the
    // focus, false when another application is active (it flashes instead).
    bool show();
    // Brings an open question to the front and gives it the focus (the user asked for the
    // program's window).
    void bringToFront();

protected:
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void relayout() override;

private:
    void answer(engine::ClashAnswer chosen);

    HWND m_owner;
    AnswerHandler m_onAnswer;
    // The lines of one file: caption and folder, name, size and time.
    struct FileLines {
        HWND caption = nullptr;
        HWND folder = nullptr;
        HWND name = nullptr;
        HWND facts = nullptr;
        std::wstring nameText;
    };

    // The height at 96 dpi that `text` takes when wrapped at `width` (96 dpi) in the window's
    // font; at least one line.
    int textHeight(const std::wstring& text, int width) const;
    // The width at 96 dpi of a one-line control's text.
    int textWidth(HWND control) const;

    HWND m_question = nullptr;
    std::wstring m_questionText;
    FileLines m_files[2];  // the incoming file, the waiting file
    HWND m_tips = nullptr;
    int m_clientWidth = 353;    // at 96 dpi, less on a narrow work area
    int m_clientHeight = 0;     // at 96 dpi, from the last layout
    int m_maxClientHeight = 0;  // at 96 dpi; 0 while unknown
    HWND m_buttons[3] = {};
    engine::ClashAnswer m_answers[3] = {};  // of the buttons
    int m_defaultId = 0;                    // of the button Enter chooses
    HWND m_firstFocus = nullptr;
    HWND m_forEveryClash = nullptr;
    app::InputGuard m_guard;
    bool m_focused = false;
    bool m_answered = false;
};

}  // namespace sortwick::win32
