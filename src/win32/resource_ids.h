#pragma once

// Resource numbers shared by the program's code and resources/win32/sortwick.rc, which
// the resource compiler reads too: plain defines only.
#define IDI_SORTWICK 1
#define IDI_SAVE 10
#define IDI_DELETE 11
#define IDI_MOVE 12
#define IDI_TRAY 13
#define IDI_EXIT 14
