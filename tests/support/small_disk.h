#pragma once
// A folder where writing stops after a few bytes, as on a full disk: a tmpfs
// of that size mounted on it where the test may mount (root), otherwise a
// limit on the size of any file this process writes (RLIMIT_FSIZE, the
// signal it raises ignored, so that a write fails with EFBIG instead).
// Linux only.
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

#include <sys/mount.h>
#include <sys/resource.h>

namespace perimax::testing {

class SmallDisk {
public:
    // `folder` is made (empty) and given room for `bytes`.
    SmallDisk(const std::filesystem::path& folder, std::size_t bytes) : folder_(folder)
    {
        std::filesystem::create_directories(folder_);
        const std::string size = "size=" + std::to_string(bytes);
        mounted_ = ::mount("perimax-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                           size.c_str()) == 0;
        if (!mounted_)
            room_ = bytes;
    }
    ~SmallDisk()
    {
        release();
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }

    // From here on writing past the room fails: a tmpfs does so by itself;
    // without one, no file may grow past what the folder's files leave.
    void fill()
    {
        if (mounted_ || limited_)
            return;
        std::size_t used = 0;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_, ec))
            if (entry.is_regular_file(ec))
                used += static_cast<std::size_t>(entry.file_size(ec));
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit smaller = saved_;
        smaller.rlim_cur = used + 4096 < room_ ? room_ - used : 4096;
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        limited_ = ::setrlimit(RLIMIT_FSIZE, &smaller) == 0;
    }
    // Room again for the test's own checks.
    void release()
    {
        if (!limited_)
            return;
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
        limited_ = false;
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    bool limited_ = false;
    std::size_t room_ = 0;
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

} // namespace perimax::testing
