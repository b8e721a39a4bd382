#pragma once

#include <cstdint>
#include <string>

namespace sortwick::test {

// Keeps the file at `path` open in another process for as long as the object lives, the
// way a program still writing a download does. POSIX: a child process holds it open;
// Windows: it is opened without sharing. The constructor returns once the file is held,
// or when holding it failed (see held()); the destructor ends the hold.
class HeldOpenElsewhere {
public:
    explicit HeldOpenElsewhere(const std::string& path);
    ~HeldOpenElsewhere();
    HeldOpenElsewhere(const HeldOpenElsewhere&) = delete;
    HeldOpenElsewhere& operator=(const HeldOpenElsewhere&) = delete;

    // True when the file is being held open.
    bool held() const { return m_held; }

private:
    std::intptr_t m_holder = -1;   // POSIX: the child's process id; Windows: the handle
    std::intptr_t m_channel = -1;  // POSIX: the pipe that keeps the child waiting
    bool m_held = false;
};

}  // namespace sortwick::test
