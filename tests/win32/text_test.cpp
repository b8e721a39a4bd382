#include "text.h"

#include <gtest/gtest.h>

#include <string>

namespace sortwick::win32 {
namespace {

// A path below a sorted folder, shown begun with that folder's name.
struct InFolderCase {
    const char* name;
    std::string folder;
    std::string relative;
    std::wstring shown;
};

class NativePathInFolder : public ::testing::TestWithParam<InFolderCase> {};

TEST_P(NativePathInFolder, BeginsWithTheFolderName) {
    EXPECT_EQ(nativePathInFolder(GetParam().folder, GetParam().relative), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NativePathInFolder,
    ::testing::Values(InFolderCase{"ClosingSeparator", "C:\\Users\\u\\Downloads\\", "Docs/a.pdf",
                                   L"Downloads\\Docs\\a.pdf"},
                      InFolderCase{"NoClosingSeparator", "C:\\Users\\u\\Downloads", "a.pdf",
                                   L"Downloads\\a.pdf"},
                      InFolderCase{"ForwardSeparators", "C:/Users/u/Desktop/Sortwick/", "b.txt",
                                   L"Sortwick\\b.txt"},
                      InFolderCase{"FolderWithoutName", "\\\\", "a.pdf", L"a.pdf"},
                      InFolderCase{"NameWithoutParent", "Downloads", "a.pdf", L"Downloads\\a.pdf"},
                      InFolderCase{"EmptyRelative", "C:\\Users\\u\\Downloads\\", "", L""}),
    [](const ::testing::TestParamInfo<InFolderCase>& param) {
        return std::string(param.param.name);
    });

}  // namespace
}  // namespace sortwick::win32
