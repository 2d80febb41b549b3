// Host file access: a save that never destroys the old file when it fails,
// opening a drawing for reading, and the bounded read of a settings file.
#pragma once
#include <cstddef>
#include <istream>
#include <memory>
#include <string>

namespace plotix {

// A save in progress. Open finds the file (through symbolic links) and checks
// that it can be written; Write gathers the bytes; Close writes them:
// - a new name is created, and removed again if any write fails;
// - an existing regular file is replaced by a temporary file beside it
//   (synced, then renamed over it) that carries its owner, group, mode and
//   extended attributes; where that cannot be done (hard links, an owner or
//   group or attribute the process cannot give, a directory that takes no
//   new file or refuses the rename, no room for a second copy) it is written
//   in place, but only once the room for the new length is reserved;
// - a device is written as it stands.
// Termination signals are held from Open to Close and acted upon afterwards.
struct SaveFile {
  std::string name;      // as typed
  std::string target;    // what the name's symbolic links lead to
  int fd = -1;           // the target, open for writing, never truncated by the open
  bool created = false;  // made by this save: removed if the save fails
  bool device = false;   // not a regular file: written as it stands
  bool held = false;     // termination signals are held
  std::string bytes;     // what Close writes

  SaveFile() = default;
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;
  ~SaveFile();  // a save never closed is abandoned: a file it made is removed
};

// Find and open the file; false when it cannot be created or written (a
// directory, a read-only file or place, a FIFO or socket, a bad path).
bool SaveFileOpen(SaveFile& f, const std::string& name);
// Add bytes to what Close writes.
void SaveFileWrite(SaveFile& f, const std::string& bytes);
// Write, sync and close; true when the file holds the new bytes (the close
// of a regular file, after its sync or rename, no longer counts). On failure
// the old file is as it was (unless an I/O error struck once a write in place
// began: then it has its old length) and a file the save made is gone.
bool SaveFileClose(SaveFile& f);

// Open a regular file for reading in binary; null when it cannot be opened
// or is not a regular file (a directory, a device, a pipe).
std::unique_ptr<std::istream> OpenForReading(const std::string& name);

// Read the start of the regular file `path` into `out`, a piece at a time,
// until `enough(out)` holds, the file ends or `maxBytes` are read. Returns 0,
// or the error number: that of the failing call (2 missing, 13 access
// denied), 21 for a directory, 22 for a device, FIFO or socket (not opened).
int ReadFileHead(const std::string& path, std::size_t maxBytes, bool (*enough)(const std::string&), std::string& out);

}  // namespace plotix
