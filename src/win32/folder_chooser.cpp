#include "folder_chooser.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <memory>
#include <type_traits>

#include "handles.h"

namespace sortwick::win32 {

namespace {

// Releases a COM interface when it goes.
struct ComReleaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename Interface>
using ComPtr = std::unique_ptr<Interface, ComReleaser>;

struct IdListFreer {
    void operator()(PIDLIST_ABSOLUTE list) const { CoTaskMemFree(list); }
};
using UniqueIdList = std::unique_ptr<std::remove_pointer_t<PIDLIST_ABSOLUTE>, IdListFreer>;

// The common item dialog of Windows Vista and later. Nothing in `chosen` and false when
// it is not there, so the caller falls back to the older browser; true when it was shown.
bool chooseWithItemDialog(HWND owner, const wchar_t* title, std::optional<std::wstring>& chosen) {
    IFileOpenDialog* made = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&made))) ||
        !made) {
        return false;
    }
    const ComPtr<IFileOpenDialog> dialog(made);
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    if (FAILED(dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM |
                                  FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR))) {
        return false;
    }
    dialog->SetTitle(title);
    if (FAILED(dialog->Show(owner))) {
        // Cancelled, or the dialog could not be shown: either way nothing was chosen.
        return true;
    }
    IShellItem* result = nullptr;
    if (FAILED(dialog->GetResult(&result)) || !result) {
        return true;
    }
    const ComPtr<IShellItem> item(result);
    wchar_t* path = nullptr;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path) {
        const ShellText owned(path);
        chosen = std::wstring(owned.get());
    }
    return true;
}

int CALLBACK browserCallback(HWND browser, UINT message, LPARAM, LPARAM title) {
    if (message == BFFM_INITIALIZED) {
        SetWindowTextW(browser, reinterpret_cast<const wchar_t*>(title));
    }
    return 0;
}

std::optional<std::wstring> chooseWithBrowser(HWND owner, const wchar_t* title) {
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.lpszTitle = title;
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    browse.lpfn = &browserCallback;
    browse.lParam = reinterpret_cast<LPARAM>(title);
    const UniqueIdList list(SHBrowseForFolderW(&browse));
    if (!list) {
        return std::nullopt;
    }
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(list.get(), path)) {
        return std::nullopt;
    }
    return std::wstring(path);
}

}  // namespace

std::optional<std::wstring> chooseFolder(HWND owner, const wchar_t* title) {
    // Both choosers are shell objects, which need COM on this thread.
    const ComScope com;
    std::optional<std::wstring> chosen;
    if (chooseWithItemDialog(owner, title, chosen)) {
        return chosen;
    }
    return chooseWithBrowser(owner, title);
}

}  // namespace sortwick::win32
