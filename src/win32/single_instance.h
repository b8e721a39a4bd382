#pragma once

#include "handles.h"

namespace sortwick::win32 {

// The test for a copy of the program already running for this user in this session: a
// named mutex in the session's own namespace whose name holds the user's SID, so other
// users (also through "Run as") have a copy of their own.
class SingleInstance {
public:
    enum class Outcome {
        First,           // no other copy runs; this one holds the mutex until it ends
        AlreadyRunning,  // another copy holds it
    };

    // Makes or opens the mutex. When it cannot be made at all, the outcome is First:
    // running is better than refusing to start when nothing tells of another copy.
    Outcome acquire();

private:
    UniqueHandle m_mutex;
};

}  // namespace sortwick::win32
