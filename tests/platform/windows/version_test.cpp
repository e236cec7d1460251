// The version record, read with GetFileVersionInfoW and VerQueryValueW from
// executables built with and without the program's resource script.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/version_text.h"
#include "platform/windows/win_text.h"
#include "platform/windows/windows_adapters.h"
#include "support/wine_support.h"

namespace perimax {
namespace {

namespace fs = std::filesystem;

struct VersionCase {
    const char* name;
    // The file is named beside the test executable. nullptr means the test executable itself.
    const wchar_t* file; // beside this test; nullptr: this test itself
    const char* expected;
};

// Names the case in test names (CTest shows "…/ProgramRecord").
void PrintTo(const VersionCase& versionCase, std::ostream* out)
{
    *out << versionCase.name;
}

class FileVersionTextTest : public ::testing::TestWithParam<VersionCase> { };

TEST_P(FileVersionTextTest, IsTheFileVersionOfTheRecord)
{
    const fs::path self = testing::ownExecutable();
    // A null file means the test checks its own executable, which carries the program's resource
    // script.
    const fs::path file = GetParam().file ? self.parent_path() / GetParam().file : self;
    Win32System system;
    Win32VersionRecord records;
    // The results differ by case. A file without a record gives an empty text, while a file that
    // does not exist gives "-1".
    EXPECT_EQ(fileVersionText(file, system, records), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Executables, FileVersionTextTest,
                         ::testing::Values(VersionCase{"ProgramRecord", nullptr, "3.2.0.0"},
                                           VersionCase{"OtherVersion", L"version_probe_10.exe",
                                                       "10.0.12.300"},
                                           VersionCase{"NoRecord", L"version_probe_none.exe", ""},
                                           VersionCase{"MissingFile", L"fehlt.exe", "-1"}));

// Reads one named string from the record's string table. It returns "<fehlt>" when the entry is
// absent or has length 0.
std::string textEntry(const std::vector<BYTE>& record, const wchar_t* name)
{
    void* value = nullptr;
    UINT length = 0;
    const std::wstring block = std::wstring(L"\\StringFileInfo\\040704B0\\") + name;
    if (!VerQueryValueW(record.data(), block.c_str(), &value, &length) || length == 0)
        return "<fehlt>";
    // value points into record's buffer, so record must outlive this conversion.
    return windows::utf8FromWide(static_cast<const wchar_t*>(value));
}

TEST(ProgramResource, CarriesProductVersionAndTexts)
{
    const fs::path self = testing::ownExecutable();
    Win32VersionRecord records;
    const auto fixed = records.readFixedVersion(self);
    ASSERT_TRUE(fixed);
    // The product version is separate from the file version, which the string table gives as
    // 3.2.0.0.
    EXPECT_EQ(formatFileVersion(fixed->productVersionMS, fixed->productVersionLS), "2016.0.0.0");

    DWORD handle = 0;
    // The size call returns 0 when the file has no record, which leaves the vector empty. handle
    // is only an output the call sets.
    std::vector<BYTE> record(GetFileVersionInfoSizeW(self.c_str(), &handle));
    ASSERT_FALSE(record.empty());
    ASSERT_TRUE(
        GetFileVersionInfoW(self.c_str(), 0, static_cast<DWORD>(record.size()), record.data()));
    EXPECT_EQ(textEntry(record, L"CompanyName"), "Tolvane Software GmbH");
    EXPECT_EQ(textEntry(record, L"FileDescription"), "Perimax 2016 – Landesbauordnungen");
    EXPECT_EQ(textEntry(record, L"FileVersion"), "3.2.0.0");
    EXPECT_EQ(textEntry(record, L"InternalName"), "Perimax2016");
    EXPECT_EQ(textEntry(record, L"LegalCopyright"), "© 2016 Tolvane Software GmbH");
    EXPECT_EQ(textEntry(record, L"OriginalFilename"), "Perimax2016.exe");
    EXPECT_EQ(textEntry(record, L"ProductName"), "Perimax 2016");
    EXPECT_EQ(textEntry(record, L"ProductVersion"), "2016.0.0.0");
}

TEST(ProgramResource, CarriesTheManifest)
{
    // A null module handle searches the test executable's own resources. Both resource numbers are
    // given as integer IDs.
    const HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(found, nullptr);
    const HGLOBAL loaded = LoadResource(nullptr, found);
    ASSERT_NE(loaded, nullptr);
    // The resource data has no terminator, so its length comes from SizeofResource.
    const std::string manifest(static_cast<const char*>(LockResource(loaded)),
                               SizeofResource(nullptr, found));
    EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""),
              std::string::npos);
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos);
}

} // namespace
} // namespace perimax
