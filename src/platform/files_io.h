// Host file access for the drawing file: a save that never destroys the old
// file on a failed write, and opening a file for reading.
#pragma once
#include <istream>
#include <memory>
#include <string>

namespace plotix {

// A save in progress. When the name is an existing regular file (one link)
// and its directory takes a new file, the bytes go to a temporary file
// beside it, which replaces the old file only after every write, the sync
// and the close succeeded. Otherwise the file itself is written in place.
struct SaveFile {
  int fd = -1;
  std::string name;
  std::string tempName;  // empty when writing in place
  unsigned mode = 0;     // permission bits of the file replaced
  bool ok = true;        // no write has failed so far
};

// Create the file for writing; false when it cannot be created or opened.
bool SaveFileOpen(SaveFile& f, const std::string& name);
// Write all bytes; a failure clears f.ok.
void SaveFileWrite(SaveFile& f, const std::string& bytes);
// Close (and, for a replacement, sync and rename). True when every write and
// the close succeeded; on failure a temporary file is removed.
bool SaveFileClose(SaveFile& f);

// Open a regular file for reading in binary; null when it cannot be opened
// or is not a regular file (a directory, a device, a pipe).
std::unique_ptr<std::istream> OpenForReading(const std::string& name);

}  // namespace plotix
