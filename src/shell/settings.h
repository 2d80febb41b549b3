// The settings file PLOTIX.opt: graphics driver, shell, transfer program and
// driver directory.
#pragma once
#include <cstdint>
#include <string>

#include "state/program.h"

namespace plotix {

// Result of reading PLOTIX.opt: 0, or the I/O error number (2 missing, 13
// access denied, 21 a directory, 22 a device, FIFO or socket, 106 malformed
// number) with a message naming the file. Only the four lines are read.
int ReadSettings(Settings& s, const std::string& path, std::string& error);
// Parse settings text (what ReadSettings reads from the file).
int ParseSettings(Settings& s, const std::string& text, std::string& error);
// Graphics mode chosen from the driver number by the driver-to-mode table.
int16_t ModeForDriver(int16_t driver);

}  // namespace plotix
