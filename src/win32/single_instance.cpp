/*
 * Tells whether another copy runs for the same user in the same session, by making a named mutex
 * and seeing whether the name was there already. userSid supplies the last part of the name, with
 * userName as the fallback. The mutex is never waited on or owned: its existence alone counts, so
 * the object must live as long as the program.
 */
#include "single_instance.h"

#include <sddl.h>

#include <string>
#include <vector>

namespace sortwick::win32 {

namespace {

// The SID of the user this process runs as, as text ("S-1-5-21-..."); empty when unknown.
std::wstring userSid() {
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken)) {
        return {};
    }
    const UniqueHandle token(rawToken);
    DWORD size = 0;
    // This call has no buffer and is expected to fail; it is made for the size it reports.
    GetTokenInformation(token.get(), TokenUser, nullptr, 0, &size);
    if (size == 0) {
        return {};
    }
    std::vector<unsigned char> buffer(size);
    if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), size, &size)) {
        return {};
    }
    // The SID it points to lies inside `buffer` as well.
    const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
    wchar_t* text = nullptr;
    if (!ConvertSidToStringSidW(user->User.Sid, &text)) {
        return {};
    }
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

std::wstring userName() {
    wchar_t name[257] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    return GetUserNameW(name, &size) ? std::wstring(name) : std::wstring();
}

}  // namespace

SingleInstance::Outcome SingleInstance::acquire() {
    std::wstring user = userSid();
    if (user.empty()) {
        user = userName();
    }
    // "\" is the one character a kernel object's name may not hold.
    for (wchar_t& c : user) {
        if (c == L'\\') {
            c = L'_';
        }
    }
    const std::wstring name = L"Local\\Sortwick.SingleInstance." + user;
    m_mutex.reset(CreateMutexW(nullptr, FALSE, name.c_str()));
    const DWORD error = GetLastError();
    // ERROR_ALREADY_EXISTS comes with a valid handle to the other copy's mutex.
    if (m_mutex && error == ERROR_ALREADY_EXISTS) {
        return Outcome::AlreadyRunning;
    }
    return Outcome::First;
}

}  // namespace sortwick::win32
