// The GDI+ step against the real GetVersionExW. CTest runs copies of this
// executable under names that Wine gives their own Windows version
// (HKCU\Software\Wine\AppDefaults\<name>\Version); PERIMAX_WINE_VERSION
// names the version the copy runs under. Each copy lies in a folder of its
// own, which stands for the program folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

#include "core/startup.h"
#include "platform/windows/windows_adapters.h"
#include "support/fakes.h"
#include "support/wine_support.h"

namespace perimax {
namespace {

namespace fs = std::filesystem;

struct WineVersion {
    std::string_view name;
    SystemVersion reported;
    bool withoutGdiPlus;
};

constexpr WineVersion kVersions[] = {
    {"win98", {1, 4, 10}, true},
    {"win2k", {2, 5, 0}, true},
    {"winxp", {2, 5, 1}, false},
};

const WineVersion* configuredVersion()
{
    const char* name = std::getenv("PERIMAX_WINE_VERSION");
    for (const auto& version : kVersions)
        if (name && version.name == name)
            return &version;
    return nullptr;
}

class GdiPlusUnderWine : public ::testing::Test {
protected:
    void SetUp() override
    {
        version_ = configuredVersion();
        ASSERT_NE(version_, nullptr) << "PERIMAX_WINE_VERSION must name win98, win2k or winxp";
        folder_ = system_.programFolder();
        ASSERT_FALSE(folder_.empty());
        clear();
    }
    void TearDown() override { clear(); }
    void clear()
    {
        fs::remove(folder_ / "gdiplus.w2");
        fs::remove(folder_ / "gdiplus.dll");
    }

    const WineVersion* version_ = nullptr;
    Win32System system_;
    fs::path folder_;
};

TEST_F(GdiPlusUnderWine, SystemReportsTheConfiguredVersion)
{
    const auto reported = system_.systemVersion();
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->platformId, version_->reported.platformId);
    EXPECT_EQ(reported->major, version_->reported.major);
    EXPECT_EQ(reported->minor, version_->reported.minor);
    EXPECT_EQ(countsAsSystemWithoutGdiPlus(*reported), version_->withoutGdiPlus);
}

TEST_F(GdiPlusUnderWine, ShippedLibraryIsPutInPlaceOnlyWhereGdiPlusIsMissing)
{
    testing::writeFile(folder_ / "gdiplus.w2", "GDI+ library");
    testing::FakeMessages messages;
    testing::FakeApplication app;

    checkGdiPlusUpdate(system_, messages, app);

    if (version_->withoutGdiPlus) {
        EXPECT_FALSE(fs::exists(folder_ / "gdiplus.w2"));
        EXPECT_EQ(testing::readFile(folder_ / "gdiplus.dll"), "GDI+ library");
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0],
                  std::make_pair(MessageKind::Information, std::string(kGdiPlusUpdatedText)));
        EXPECT_TRUE(app.isTerminated);

        // The next start finds the library in place and goes on.
        testing::FakeMessages nextMessages;
        testing::FakeApplication nextApp;
        checkGdiPlusUpdate(system_, nextMessages, nextApp);
        EXPECT_TRUE(nextMessages.shown.empty());
        EXPECT_FALSE(nextApp.isTerminated);
    } else {
        EXPECT_TRUE(fs::exists(folder_ / "gdiplus.w2"));
        EXPECT_FALSE(fs::exists(folder_ / "gdiplus.dll"));
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_FALSE(app.isTerminated);
    }
}

} // namespace
} // namespace perimax
