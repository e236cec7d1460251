// The display settings in the registry: real RegQueryValueExW and
// RegSetValueExW in the Wine prefix, values planted with reg.exe.
#include <gtest/gtest.h>

#include <windows.h>

#include "core/display_settings.h"
#include "platform/windows/windows_adapters.h"
#include "support/wine_support.h"

namespace perimax {
namespace {

// This is the key in reg.exe's notation. storedType opens the same key under HKEY_CURRENT_USER
// with a path of its own.
const std::wstring kKey = L"HKCU\\Software\\Tolvane\\Perimax2012\\Einstellungen";

class RegistryStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PERIMAX_ONLY_UNDER_WINE();
        // The key is deleted before each test, so values from earlier runs never reach the reads.
        removeKey();
    }
    void TearDown() override
    {
        if (testing::runningUnderWine())
            removeKey();
    }
    static void removeKey() { testing::runReg(L"delete \"" + kKey + L"\" /f"); }

    // Loads as the main window does at start-up (mode 0, no path yet).
    std::pair<std::int32_t, std::string> loadAtStartUp()
    {
        RegistrySettingsStore store;
        RegistryReader reader;
        // The start-up values are mode 0 and an empty path. The planted cases show that a read
        // that fails keeps them, while a key with no values yields mode 3.
        DisplaySettings loaded{0, ""};
        loadDisplaySettings(store, reader, loaded);
        return {loaded.mode, loaded.readerProgram};
    }
};

DWORD storedType(const wchar_t* name)
{
    // REG_NONE is returned when the key cannot be opened.
    DWORD type = REG_NONE;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Tolvane\\Perimax2012\\Einstellungen", 0,
                      KEY_READ, &key) == ERROR_SUCCESS) {
        // With null data and size pointers, the call asks only for the value's type.
        RegQueryValueExW(key, name, nullptr, &type, nullptr, nullptr);
        RegCloseKey(key);
    }
    return type;
}

TEST_F(RegistryStoreTest, MissingKeyGivesTheDefaults)
{
    RegistrySettingsStore store;
    EXPECT_EQ(store.readAufruf().status, ReadStatus::Absent);
    EXPECT_EQ(store.readAcrobatReaderPfad().status, ReadStatus::Absent);
    // Both values are Absent, and loading then gives mode 3 with an empty path.
    EXPECT_EQ(loadAtStartUp(), (std::pair<std::int32_t, std::string>{3, ""}));
}

TEST_F(RegistryStoreTest, WrittenModeAndPathReadBackAsDwordAndString)
{
    const std::string viewer = "C:\\Programme\\Lesegerät für PDF\\viewer.exe";
    {
        RegistrySettingsStore store;
        ASSERT_TRUE(writeDisplaySettings(store, {2, viewer}));
    }
    // The types are checked through the raw registry API, apart from the store: the mode as a
    // DWORD, the path as a string.
    EXPECT_EQ(storedType(L"Aufruf"), static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(storedType(L"AcrobatReaderPfad"), static_cast<DWORD>(REG_SZ));

    RegistrySettingsStore store;
    const auto mode = store.readAufruf();
    const auto path = store.readAcrobatReaderPfad();
    EXPECT_EQ(mode.status, ReadStatus::Ok);
    EXPECT_EQ(mode.value, 2);
    EXPECT_EQ(path.status, ReadStatus::Ok);
    EXPECT_EQ(path.value, viewer);
    EXPECT_EQ(loadAtStartUp(), (std::pair<std::int32_t, std::string>{2, viewer}));

    // Another mode leaves the stored path alone.
    ASSERT_TRUE(writeDisplaySettings(store, {3, "C:\\anderes.exe"}));
    EXPECT_EQ(store.readAufruf().value, 3);
    EXPECT_EQ(store.readAcrobatReaderPfad().value, viewer);
}

// This is one planted registry state: its reg add arguments, and the mode and path loading must
// give.
struct PlantedValues {
    const char* name;
    std::vector<std::wstring> regAdds; // arguments after "reg add <key>"
    std::int32_t mode; // after loading at start-up
    std::string path;
};

// Names the case in test names (CTest shows "…/ModeAsText").
void PrintTo(const PlantedValues& values, std::ostream* out)
{
    *out << values.name;
}

// The suite derives from RegistryStoreTest, so every case runs under Wine with the key deleted
// before and after it.
class PlantedValuesTest : public RegistryStoreTest,
                          public ::testing::WithParamInterface<PlantedValues> { };

TEST_P(PlantedValuesTest, LoadSettingsReadsWhatRegExeStored)
{
    // Each entry is a separate reg add of one value into the key. /f overwrites without a prompt.
    for (const auto& arguments : GetParam().regAdds)
        ASSERT_TRUE(testing::runReg(L"add \"" + kKey + L"\" " + arguments + L" /f"));
    EXPECT_EQ(loadAtStartUp(),
              (std::pair<std::int32_t, std::string>{GetParam().mode, GetParam().path}));
}

// An empty key gives mode 3. An unlisted number such as 7 is passed through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Registry, PlantedValuesTest,
    ::testing::Values(
        PlantedValues{"EmptyKey", {}, 3, ""},
        PlantedValues{"ModeTwoWithoutPath", {L"/v Aufruf /t REG_DWORD /d 2"}, 2, ""},
        PlantedValues{"ModeTwoWithPath",
                      {L"/v Aufruf /t REG_DWORD /d 2",
                       L"/v AcrobatReaderPfad /t REG_SZ /d \"C:\\Tools\\viewer.exe\""},
                      2,
                      "C:\\Tools\\viewer.exe"},
        PlantedValues{"UnlistedModeSeven", {L"/v Aufruf /t REG_DWORD /d 7"}, 7, ""},
        // A value of the wrong type fails the read: the start-up mode 0 stays.
        PlantedValues{"ModeAsText", {L"/v Aufruf /t REG_SZ /d 2"}, 0, ""},
        PlantedValues{"ModeAsFourBinaryBytes", {L"/v Aufruf /t REG_BINARY /d 02000000"}, 0, ""},
        PlantedValues{"PathAsNumber",
                      {L"/v Aufruf /t REG_DWORD /d 2", L"/v AcrobatReaderPfad /t REG_DWORD /d 5"},
                      0,
                      ""}));

// A text value is Failed, not Absent. The path, never written, still reads as Absent.
TEST_F(RegistryStoreTest, ModeStoredAsTextReadsAsFailed)
{
    ASSERT_TRUE(testing::runReg(L"add \"" + kKey + L"\" /v Aufruf /t REG_SZ /d 2 /f"));
    RegistrySettingsStore store;
    EXPECT_EQ(store.readAufruf().status, ReadStatus::Failed);
    EXPECT_EQ(store.readAcrobatReaderPfad().status, ReadStatus::Absent);
}

} // namespace
} // namespace perimax
