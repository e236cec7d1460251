#pragma once
// A private settings folder per test: XDG_CONFIG_HOME for child processes,
// QSettings' user path for this one (Qt reads the variable only once per
// process).
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include <sys/resource.h>

#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace perimax::testing {

class ConfigHomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        useHome(root_.path().toStdString());
    }

    // Moves on to a new, empty settings folder. Qt caches what it parsed
    // per file and notices a change by size and time only: a file written
    // again by hand within the same millisecond would be read stale.
    void freshHome() { useHome(root_.path().toStdString() + "/" + std::to_string(++homes_)); }

    std::filesystem::path home() const { return home_; }
    std::filesystem::path settingsFile() const { return home() / "Tolvane" / "Perimax2012.conf"; }

    // The settings file as a user or an older run left it.
    void writeSettingsText(const std::string& text) const
    {
        std::filesystem::create_directories(settingsFile().parent_path());
        std::ofstream(settingsFile(), std::ios::binary) << text;
    }

    std::string settingsText() const
    {
        std::ifstream in(settingsFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    void useHome(const std::filesystem::path& dir)
    {
        std::filesystem::create_directories(dir);
        home_ = dir;
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(dir.string()));
    }

    QTemporaryDir root_;
    std::filesystem::path home_;
    int homes_ = 0;
};

// One private settings folder for the whole test program, set before
// anything reads the settings (Qt reads XDG_CONFIG_HOME once per process):
//   const auto* const kEnvironment =
//       ::testing::AddGlobalTestEnvironment(new ConfigHomeEnvironment);
// `configHome()` is that folder while the tests run.
class ConfigHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        folder() = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder()->isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder()->path()));
    }
    void TearDown() override { folder().reset(); }

    static QTemporaryDir* current() { return folder().get(); }

private:
    static std::unique_ptr<QTemporaryDir>& folder()
    {
        static std::unique_ptr<QTemporaryDir> kept;
        return kept;
    }
};

inline QTemporaryDir* configHome()
{
    return ConfigHomeEnvironment::current();
}

// Lowers the largest file this process may write, so that writing a file
// fails for root as well; the signal that would end the process is ignored
// meanwhile. Keep the scope short: it holds for the test's own output too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

} // namespace perimax::testing
