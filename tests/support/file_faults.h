// Small file systems that run out of room, for the tests of failing saves.
#pragma once
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace plotix::test {

// A small tmpfs of its own (root only); `mounted` false where it cannot be had.
struct Tmpfs {
  std::string path;
  bool mounted = false;
  Tmpfs(const std::string& p, const std::string& options) : path(p) {
    std::filesystem::create_directory(path);
    mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~Tmpfs() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
  }
  Tmpfs(const Tmpfs&) = delete;
  Tmpfs& operator=(const Tmpfs&) = delete;
};

// Take a file system's last block, or its last inode.
inline void FillBlocks(const std::string& dir) {
  std::ofstream fill(dir + "/filler", std::ios::binary);
  const std::string block(4096, 'f');
  while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) fill.flush();
}

inline void FillInodes(const std::string& dir) {
  for (int i = 0;; ++i) {
    const int fd = open((dir + "/f" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return;
    close(fd);
  }
}

}  // namespace plotix::test
