/*
 * Checks how a file's version record becomes the text shown for it. The file fake uses one flag to
 * answer both existence and readability, and the record fake returns whatever was stored in it.
 */
#include <gtest/gtest.h>

#include "core/version_text.h"

namespace perimax {
namespace {

struct Files : SystemPort {
    bool exists = true;
    std::filesystem::path programFolder() override { return "/"; }
    std::filesystem::path userDocumentFolder() override { return {}; }
    std::optional<SystemVersion> systemVersion() override { return std::nullopt; }
    bool fileExists(const std::filesystem::path&) override { return exists; }
    bool fileReadable(const std::filesystem::path&) override { return exists; }
    bool renameFile(const std::filesystem::path&, const std::filesystem::path&) override
    {
        return false;
    }
    std::error_code flushToDisk(const std::filesystem::path&) override { return {}; }
};

struct Records : VersionRecordPort {
    std::optional<FixedFileVersion> record;
    std::optional<FixedFileVersion> readFixedVersion(const std::filesystem::path&) override
    {
        return record;
    }
};

TEST(FileVersionText, FileVersionMissingFileAndNoRecord)
{
    Files files;
    Records records;
    // Each 32-bit field holds two 16-bit parts, high part first: (10<<16)|0 gives 10.0 and
    // (12<<16)|300 gives 12.300, joined as 10.0.12.300. The third field does not appear in the
    // text.
    records.record = FixedFileVersion{(10u << 16) | 0u, (12u << 16) | 300u, 2016u << 16, 0};
    EXPECT_EQ(fileVersionText("/x", files, records), "10.0.12.300");
    records.record = std::nullopt;
    EXPECT_EQ(fileVersionText("/x", files, records), "");
    files.exists = false;
    // A missing file yields -1, while an existing file without a record yields the empty string.
    EXPECT_EQ(fileVersionText("/x", files, records), "-1");
    EXPECT_EQ(formatFileVersion(0xFFFFFFFFu, 0), "65535.65535.0.0");
}

} // namespace
} // namespace perimax
