// Runs of the real executable in scratch directories, and file and PNG
// readers.
#include "support/harness.h"

#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace plotix::test {

// A missing file gives "" just as an empty one does; RunResult::Has tells them apart.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces earlier content. The stream is flushed and closed on return, so a program started next
// sees the whole file.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// An empty TMPDIR counts as unset. mkdtemp writes the final name over the X's, so it needs a
// writable buffer with a terminating zero.
std::string MakeScratchDir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/plotix-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  return buf.data();
}

std::string RunResult::File(const std::string& name) const { return ReadFile(dir + "/" + name); }

bool RunResult::Has(const std::string& name) const { return access((dir + "/" + name).c_str(), F_OK) == 0; }

// Makes one shell word of s. A quote inside closes the word, adds an escaped quote and opens it
// again: it's becomes 'it'\''s'.
static std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

RunResult RunPlotix(const RunSetup& setup) {
  RunResult r;
  r.dir = MakeScratchDir();
  if (setup.writeOpt) WriteFile(r.dir + "/PLOTIX.opt", setup.opt);
  // Written after PLOTIX.opt, so an entry of that name replaces it, and before chmod, which needs
  // the files to exist.
  for (const auto& [name, bytes] : setup.files) WriteFile(r.dir + "/" + name, bytes);
  for (const auto& name : setup.executables) chmod((r.dir + "/" + name).c_str(), 0755);
  WriteFile(r.dir + "/script.txt", setup.script);
  // A configuration directory of its own, so that no PLOTIX.opt of the user's is found.
  std::string cmd =
      "cd " + Quote(r.dir) + " && XDG_CONFIG_HOME=" + Quote(r.dir + "/.config") + " timeout 120 " + Quote(PLOTIX_EXE);
  if (setup.headless) cmd += " --headless";
  cmd += " --replay script.txt --trace trace.txt --screenshot shot.png";
  for (const auto& a : setup.args) cmd += " " + Quote(a);
  // With no input on stdin, the program cannot wait for a terminal.
  cmd += " </dev/null >stdout.txt 2>stderr.txt";
  int status = std::system(cmd.c_str());
  // std::system gives a wait status, not an exit code; -1 means that the shell did not exit
  // normally.
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.trace = r.File("trace.txt");
  r.out = r.File("stdout.txt");
  r.err = r.File("stderr.txt");
  return r;
}

// `out` is changed only once the whole image has been decoded.
bool ReadPng(const std::string& path, PngImage& out) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Set before the buffer is made, because PNG_IMAGE_SIZE depends on the format: three bytes per
  // pixel here.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> buf(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buf.data(), 0, nullptr)) return false;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height);
  // Packs three bytes into one number: 0x12, 0x34, 0x56 become 0x123456.
  for (std::size_t i = 0; i < out.rgb.size(); ++i)
    out.rgb[i] = (uint32_t{buf[3 * i]} << 16) | (uint32_t{buf[3 * i + 1]} << 8) | buf[3 * i + 2];
  return true;
}

std::vector<std::string> Messages(const std::string& trace) {
  std::vector<std::string> out;
  std::istringstream in(trace);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("message: ", 0) == 0) out.push_back(line.substr(9));
  return out;
}

}  // namespace plotix::test
