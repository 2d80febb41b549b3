// Host file calls: the save that keeps the old file on failure (replaced
// through a temporary file, or reserved and written in place), and reading.
#include "system/files_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <vector>

#include "system/signals.h"

namespace plotix {

namespace {

constexpr int MaxLinkHops = 40;  // as the kernel follows them

std::string DirectoryOf(const std::string& name) {
  auto slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// The file a chain of symbolic links ends at (the name itself when it is no
// link); a link into nowhere gives the missing file it names.
std::string ResolveLinks(std::string path) {
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> buf(PATH_MAX + 1);
    const ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
    if (n <= 0) return path;
    const std::string link(buf.data(), static_cast<std::size_t>(n));
    if (link[0] == '/') {
      path = link;
    } else {
      const std::string dir = DirectoryOf(path);
      path = (dir == "/" ? "" : dir) + "/" + link;
    }
  }
  return path;
}

// Write every byte: a file from its start, or (`stream`) a device from its
// current position, as a plain write does.
bool WriteAll(int fd, const std::string& bytes, bool stream = false) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const char* from = bytes.data() + done;
    const std::size_t left = bytes.size() - done;
    const ssize_t n = stream ? write(fd, from, left) : pwrite(fd, from, left, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void SyncDirectory(const std::string& name) {
  int dfd = open(DirectoryOf(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  fsync(dfd);
  close(dfd);
}

// A temporary file in the target's directory, so that rename stays on one
// file system; -1 when the directory takes no new file.
int MakeTempBeside(const std::string& target, std::string& tempName) {
  std::string pattern = target + ".plotix-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = mkostemp(buf.data(), O_CLOEXEC);
  if (fd >= 0) tempName = buf.data();
  return fd;
}

// The names of a file's extended attributes; false when they cannot be
// listed (a file system without them has none).
bool AttributeNames(int fd, std::vector<std::string>& names) {
  names.clear();
  for (;;) {
    const ssize_t size = flistxattr(fd, nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    std::vector<char> buf(static_cast<std::size_t>(size) + 1);
    const ssize_t got = flistxattr(fd, buf.data(), buf.size() - 1);
    if (got < 0 && errno == ERANGE) continue;  // grew meanwhile
    if (got < 0) return false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(got);) {
      std::string name(buf.data() + i);
      i += name.size() + 1;
      if (!name.empty()) names.push_back(name);
    }
    return true;
  }
}

bool AttributeValue(int fd, const std::string& name, std::string& value) {
  for (;;) {
    const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value.assign(static_cast<std::size_t>(size), '\0');
    const ssize_t got = fgetxattr(fd, name.c_str(), value.data(), value.size());
    if (got < 0 && errno == ERANGE) continue;
    if (got < 0) return false;
    value.resize(static_cast<std::size_t>(got));
    return true;
  }
}

// Give `to` exactly the extended attributes of `from` (ACLs among them);
// false when one cannot be read, set or removed by this process.
bool CopyAttributes(int from, int to) {
  std::vector<std::string> want, have;
  if (!AttributeNames(from, want) || !AttributeNames(to, have)) return false;
  for (const std::string& name : want) {
    std::string value, present;
    if (!AttributeValue(from, name, value)) return false;
    if (AttributeValue(to, name, present) && present == value) continue;  // inherited alike
    if (fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  for (const std::string& name : have) {
    bool wanted = false;
    for (const std::string& w : want) wanted = wanted || w == name;
    if (!wanted && fremovexattr(to, name.c_str()) != 0) return false;
  }
  return true;
}

// Owner and group first (a change of owner clears the set-id bits), then the
// attributes, then the mode.
bool KeepWhatTheUserHas(int from, int to, const struct stat& old) {
  struct stat now {};
  if (fstat(to, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && fchown(to, old.st_uid, old.st_gid) != 0) return false;
  return CopyAttributes(from, to) && fchmod(to, old.st_mode & 07777) == 0;
}

enum class Outcome { Saved, Failed, InPlace };

// The replacement through a temporary file beside the target. InPlace when
// it cannot keep what the file is (its links, owner, group, attributes) or
// the directory takes no new file, has no room for it or refuses the rename.
Outcome ReplaceThroughTemp(const SaveFile& f, const struct stat& old) {
  struct stat there {};
  if (old.st_nlink != 1) return Outcome::InPlace;
  if (lstat(f.target.c_str(), &there) != 0 || there.st_dev != old.st_dev || there.st_ino != old.st_ino)
    return Outcome::InPlace;  // the links moved meanwhile
  std::string temp;
  const int fd = MakeTempBeside(f.target, temp);
  if (fd < 0) return Outcome::InPlace;
  Outcome result = Outcome::InPlace;
  if (KeepWhatTheUserHas(f.fd, fd, old)) {
    const bool written = WriteAll(fd, f.bytes) && fsync(fd) == 0;
    const int error = errno;
    const bool closed = close(fd) == 0;
    if (written && closed) {
      if (rename(temp.c_str(), f.target.c_str()) == 0) {
        SyncDirectory(f.target);
        return Outcome::Saved;
      }
    } else if (written || (error != ENOSPC && error != EDQUOT)) {
      // In place would fail as well (a size limit, an I/O error), or could
      // only risk the old file for a copy that is whole but would not close.
      result = Outcome::Failed;
    }
  } else {
    close(fd);
  }
  unlink(temp.c_str());
  return result;
}

// A file grown beyond its old length by a failed write in place is cut back
// to it (never lengthened: no padding); errno is kept.
void CutBack(int fd, off_t oldSize) {
  const int error = errno;
  struct stat now {};
  if (fstat(fd, &now) == 0 && now.st_size > oldSize && ftruncate(fd, oldSize) != 0) {
    // the old length could not be given back; the save fails either way
  }
  errno = error;
}

// The write in place: the room for the new length is reserved first, so that
// a full disk fails before any byte of the old file changes; the file is cut
// to the new length only after the write. A file system that cannot reserve
// at all is not written. On any failure the file is cut back to its old
// length: when nothing was overwritten yet it is the old file exactly.
bool WriteInPlace(int fd, const std::string& bytes) {
  struct stat old {};
  if (fstat(fd, &old) != 0) return false;
  const off_t size = static_cast<off_t>(bytes.size());
  if (size > 0) {
    const int error = posix_fallocate(fd, 0, size);
    if (error != 0) {
      errno = error;
      CutBack(fd, old.st_size);
      return false;
    }
  }
  if (WriteAll(fd, bytes) && ftruncate(fd, size) == 0 && fsync(fd) == 0) return true;
  CutBack(fd, old.st_size);
  return false;
}

// Open what `name` leads to for writing without truncating it; for a new name
// the file is made here.
bool OpenTarget(SaveFile& f) {
  f.target = ResolveLinks(f.name);
  struct stat st {};
  if (stat(f.name.c_str(), &st) != 0) {
    if (errno != ENOENT) return false;
    // O_EXCL refuses a link, so a link into nowhere makes its target as open does.
    const int excl = f.target == f.name ? O_EXCL : 0;
    f.fd = open(f.name.c_str(), O_WRONLY | O_CREAT | excl | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (f.fd < 0) return false;
    f.created = true;
  } else {
    // A FIFO would block the open or the writes, a socket cannot be opened.
    if (S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return false;
    f.fd = open(f.name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (f.fd < 0) return false;
  }
  if (fstat(f.fd, &st) != 0 || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return false;
  f.device = !S_ISREG(st.st_mode);
  if (f.device) fcntl(f.fd, F_SETFL, fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
  return true;
}

bool WriteTarget(SaveFile& f) {
  if (f.device) return WriteAll(f.fd, f.bytes, true);
  if (f.created) return WriteAll(f.fd, f.bytes) && fsync(f.fd) == 0;
  struct stat old {};
  if (fstat(f.fd, &old) != 0) return false;
  switch (ReplaceThroughTemp(f, old)) {
    case Outcome::Saved: return true;
    case Outcome::Failed: return false;
    case Outcome::InPlace: break;
  }
  return WriteInPlace(f.fd, f.bytes);
}

// Close the file, remove a file this save made unless it was written, and
// end the hold; true when the save succeeded. A regular file's bytes are
// synced (or its replacement renamed into place) before this close, so its
// error changes nothing then; a device's close may still report a failed
// write.
bool Finish(SaveFile& f, bool written) {
  bool closed = true;
  if (f.fd >= 0) {
    closed = close(f.fd) == 0;
    f.fd = -1;
  }
  const bool saved = written && (closed || !f.device);
  if (f.created) {
    if (saved) SyncDirectory(f.target);
    else unlink(f.target.c_str());
    f.created = false;
  }
  if (f.held) {
    f.held = false;
    ReleaseTerminationSignals();
  }
  return saved;
}

}  // namespace

SaveFile::~SaveFile() { Finish(*this, false); }

bool SaveFileOpen(SaveFile& f, const std::string& name) {
  Finish(f, false);
  f.name = name;
  f.target.clear();
  f.bytes.clear();
  f.device = false;
  HoldTerminationSignals();
  f.held = true;
  if (OpenTarget(f)) return true;
  Finish(f, false);
  return false;
}

void SaveFileWrite(SaveFile& f, const std::string& bytes) { f.bytes += bytes; }

bool SaveFileClose(SaveFile& f) {
  const bool written = f.fd >= 0 && WriteTarget(f);
  return Finish(f, written);
}

std::unique_ptr<std::istream> OpenForReading(const std::string& name) {
  struct stat st {};
  // Only a regular file is a drawing: a device would never end and a pipe
  // without a writer would block the open.
  if (name.empty() || stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  auto in = std::make_unique<std::ifstream>(name, std::ios::binary);
  if (!in->is_open()) return nullptr;
  return in;
}

int ReadFileHead(const std::string& path, std::size_t maxBytes, bool (*enough)(const std::string&), std::string& out) {
  out.clear();
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return errno;
  // Not even opened: a device may never end, a FIFO blocks the open.
  if (S_ISDIR(st.st_mode)) return EISDIR;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  if (fstat(fd, &st) != 0) error = errno;
  else if (!S_ISREG(st.st_mode)) error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  char buf[4096];
  while (error == 0 && out.size() < maxBytes && !(enough && enough(out))) {
    const ssize_t n = read(fd, buf, std::min(sizeof buf, maxBytes - out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(fd);
  if (error != 0) out.clear();
  return error;
}

}  // namespace plotix
