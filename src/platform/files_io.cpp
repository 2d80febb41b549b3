// Host file calls: the save that keeps the old file on failure, and reading.
#include "platform/files_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <vector>

namespace plotix {

namespace {

std::string DirectoryOf(const std::string& name) {
  auto slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// A temporary file in the same directory, so that rename stays on one file
// system; -1 when the directory takes no new file.
int MakeTempBeside(const std::string& name, std::string& tempName) {
  std::string pattern = name + ".plotix-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  if (fd >= 0) tempName = buf.data();
  return fd;
}

void SyncDirectory(const std::string& name) {
  int dfd = open(DirectoryOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  fsync(dfd);
  close(dfd);
}

}  // namespace

bool SaveFileOpen(SaveFile& f, const std::string& name) {
  f = SaveFile{};
  f.name = name;
  struct stat st{};
  bool replace = lstat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
  if (replace) {
    // The old file must be writable by us, as it would be for an in-place save.
    int probe = open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0) return false;
    close(probe);
    f.fd = MakeTempBeside(name, f.tempName);
    if (f.fd >= 0) {
      f.mode = static_cast<unsigned>(st.st_mode & 07777);
      if (fchmod(f.fd, static_cast<mode_t>(f.mode)) != 0) f.ok = false;
      return true;
    }
  }
  f.tempName.clear();
  f.fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return f.fd >= 0;
}

void SaveFileWrite(SaveFile& f, const std::string& bytes) {
  if (f.fd < 0) {
    f.ok = false;
    return;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(f.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      f.ok = false;
      return;
    }
    done += static_cast<std::size_t>(n);
  }
}

bool SaveFileClose(SaveFile& f) {
  if (f.fd < 0) return false;
  bool ok = f.ok;
  if (!f.tempName.empty() && fsync(f.fd) != 0) ok = false;
  if (close(f.fd) != 0) ok = false;
  f.fd = -1;
  if (f.tempName.empty()) return ok;
  if (ok && rename(f.tempName.c_str(), f.name.c_str()) == 0) {
    SyncDirectory(f.name);
    return true;
  }
  unlink(f.tempName.c_str());
  return false;
}

std::unique_ptr<std::istream> OpenForReading(const std::string& name) {
  struct stat st{};
  // Only a regular file is a drawing: a device would never end and a pipe
  // without a writer would block the open.
  if (name.empty() || stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  auto in = std::make_unique<std::ifstream>(name, std::ios::binary);
  if (!in->is_open()) return nullptr;
  return in;
}

}  // namespace plotix
