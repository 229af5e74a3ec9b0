#pragma once
// A small tmpfs mounted on a folder for the life of the object, for tests of a full disk or a
// read-only folder. Mounting needs root (or a user namespace); where it is refused, Mounted() is
// false and the test skips.

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace testing_support {

class TmpfsMount {
  public:
    TmpfsMount(const std::filesystem::path& folder, std::size_t bytes) : m_folder(folder) {
        std::filesystem::create_directories(folder);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0) {
            m_mounted = true;
        } else {
            m_why = std::strerror(errno);
        }
    }
    ~TmpfsMount() {
        if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool Mounted() const { return m_mounted; }
    const std::string& Why() const { return m_why; }

    // Fills the free space with one file; true when the disk is then full.
    bool Fill() const {
        const int fd = ::open((m_folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const std::string block(4096, 'f');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, block.data(), 1) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    void Unfill() const { std::filesystem::remove(m_folder / "filler"); }
    // Makes the whole mount read-only, or writable again.
    bool SetReadOnly(bool readOnly) const {
        unsigned long flags = MS_REMOUNT;
        if (readOnly) flags |= MS_RDONLY;
        return ::mount("tmpfs", m_folder.c_str(), "tmpfs", flags, nullptr) == 0;
    }

  private:
    std::filesystem::path m_folder;
    bool m_mounted = false;
    std::string m_why;
};

}  // namespace testing_support
