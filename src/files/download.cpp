// The download to the calculator and the DOS shell: both run a child program
// on the text screen and rebuild the whole screen when it ends.
#include <cerrno>

#include "canvas/raster.h"
#include "files/kermit_send.h"
#include "state/heap.h"
#include "state/store.h"
#include "files/files.h"
#include "system/files_io.h"
#include "device/graphics.h"
#include "host/host.h"
#include "screen/screen.h"

namespace plotix {

namespace {

constexpr uint32_t ChildMemory = 8192;
constexpr std::size_t MaxCommandTail = 126;
constexpr const char* DownloadedInstead = "No serial port: file downloaded";
constexpr std::size_t MaxSendBytes = 64u << 20;
constexpr const char* NoShellHere = "No DOS shell in a browser";

bool EnoughMemoryForChild(const Program& p) { return HeapLargestFree(p.heap) >= ChildMemory; }

std::string StartResult(int err, const std::string& success) {
  return err == 0 ? success : "DOS ERROR - " + std::to_string(err);
}

// A transfer program that failed: its last words stay readable until a key.
void ShowTransferFailure(Program& p) {
  HostWriteText(p.host, "");
  HostWriteText(p.host, p.texts.MessageText + " - press a key to return to PLOTIX");
  HostWaitForKey(p.host, p.gfx);
}

// The browser edition's download: the file over the page's serial port with
// the Kermit sender, its outcome in `status` as plotix --send exits; the
// reason of a failure on the text screen.
void SendOverHostSerial(Program& p, int& status) {
  HostWriteText(p.host, "Sending " + p.FileName + " to the calculator over the serial port");
  std::string contents;
  const int readError = ReadFileHead(
      p.FileName, MaxSendBytes, [](const std::string&) { return false; }, contents);
  const int openError = readError ? 0 : HostSerialOpen(p.host);
  if (readError || openError) {
    status = SendCannotStart;
    HostWriteText(p.host, readError                ? "The file cannot be read"
                          : openError == ECANCELED ? "No serial port was chosen"
                                                   : "The serial port cannot be opened");
    return;
  }
  SerialLine line{
      [&](std::string_view bytes) { return HostSerialWrite(p.host, bytes); },
      [&](int timeoutMs, std::string& into) { return HostSerialRead(p.host, timeoutMs, into); },
      [] { return 0; },
  };
  const auto slash = p.FileName.find_last_of('/');
  const SendResult r =
      SendOverLine(line, slash == std::string::npos ? p.FileName : p.FileName.substr(slash + 1), std::move(contents));
  status = r.code;
  if (r.code != 0) HostWriteText(p.host, r.message);
}

}  // namespace

void LeaveGraphics(Program& p) {
  ClearViewPort(p.gfx);
  RestoreCrtMode(p.gfx);
  HostHideDisplay(p.host);
}

void ReturnToGraphics(Program& p) {
  SetGraphMode(p.gfx, p.settings.GraphMode);
  HostShowDisplay(p.host, p.gfx);
  DrawScreen(p);
  RedrawAll(p);
}

std::string TransferCommandTail(const std::string& fileName) {
  return CutText("take plotix.ini, send " + fileName, MaxCommandTail);
}

void To48Command(Program& p) {
  BeginCommand(p, MenuAction::To48);
  if (!EnoughMemoryForChild(p)) {
    p.texts.MessageText = "Not enough memory";
  } else {
    PromptFileName(p, "Download File Name? ", p.FileName);
    if (p.FileName.empty() || !OpenForReading(p.FileName)) {
      p.texts.MessageText = "File not found - save first";
    } else if (!HostRunsPrograms(p.host) && !HostHasSerialPort(p.host)) {
      // A browser without Web Serial gets the file as a download (docs/FIDELITY.md).
      HostFileSaved(p.host, p.FileName);
      p.texts.MessageText = DownloadedInstead;
    } else {
      LeaveGraphics(p);
      int status = 0;
      int err = 0;
      // The browser edition sends with its own Kermit sender (docs/FIDELITY.md).
      if (HostRunsPrograms(p.host))
        err = HostRunChild(p.host, p.settings.TransferPath, {TransferCommandTail(p.FileName)}, status);
      else SendOverHostSerial(p, status);
      // A transfer that exits non-zero or is killed failed (docs/FIDELITY.md).
      const bool failed = err == 0 && status != 0;
      p.texts.MessageText =
          failed ? "Download Failed - " + std::to_string(status) : StartResult(err, "Download Complete");
      if (failed) ShowTransferFailure(p);
      ReturnToGraphics(p);
    }
  }
  ShowMessage(p);
  // To48 leaves its name on the CommandLine (docs/FIDELITY.md, "To48").
  EndCommand(p, MenuAction::To48, CommandLineAfter::Kept);
}

void ShellCommand(Program& p) {
  ResetMode(p);
  if (!HostRunsPrograms(p.host)) {
    p.texts.MessageText = NoShellHere;  // nor a DOS shell (docs/FIDELITY.md)
  } else if (!EnoughMemoryForChild(p)) {
    p.texts.MessageText = "Not enough memory";
  } else {
    p.texts.CommandText = "Use exit to return from DOS";
    ShowCommand(p);
    std::string answer;
    PromptInput(p, "Escape To DOS (y/n)? ", answer);
    if (!IsYes(answer)) {
      p.texts.MessageText.clear();
    } else {
      LeaveGraphics(p);
      HostWriteText(p.host, "");
      HostWriteText(p.host, "    type EXIT to return to PLOTIX");
      int status = 0;  // the shell's own exit code says nothing about the editor
      const int err = HostRunChild(p.host, p.settings.ShellPath, {}, status);
      p.texts.MessageText = StartResult(err, "Welcome Back");
      ReturnToGraphics(p);
    }
  }
  ShowMessage(p);
  p.texts.CommandText.clear();
  ShowCommand(p);
}

}  // namespace plotix
