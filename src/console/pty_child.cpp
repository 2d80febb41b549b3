// A child program on a pseudo-terminal: posix_spawn into a new session whose
// controlling terminal is the slave side; the editor keeps the master side,
// non-blocking, and notices the end with waitpid.
#include "console/pty_child.h"

#include "console/session.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace plotix {

namespace {

constexpr const char* TerminalType = "TERM=xterm";
constexpr std::size_t ReadLimit = 64 * 1024;

// The editor's environment with TERM naming the terminal the child talks to.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e)
    if (std::strncmp(*e, "TERM=", 5) != 0) env.emplace_back(*e);
  env.emplace_back(TerminalType);
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// A new terminal pair: the master side open (close-on-exec, non-blocking,
// of the given size) and the slave's path; false with errno set.
bool OpenTerminal(int rows, int cols, int& master, std::string& slavePath) {
  master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return false;
  char name[128];
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0 ||
      ioctl(master, TIOCSWINSZ, &size) != 0 || fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
    const int err = errno;
    close(master);
    master = -1;
    errno = err;
    return false;
  }
  slavePath = name;
  return true;
}

int Spawn(PtyChild& c, const std::string& path, const std::vector<std::string>& args, const std::string& slavePath) {
  std::vector<std::string> argStrings{path};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<std::string> envStrings = ChildEnvironment();
  std::vector<char*> argv = Pointers(argStrings), envp = Pointers(envStrings);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Opened after setsid and without O_NOCTTY: the terminal becomes the new
  // session's controlling terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slavePath.c_str(), O_RDWR, 0);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);

  pid_t pid = 0;
  const int err = posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (err == 0) c.pid = pid;
  return err;
}

int ExitStatus(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return 0;
}

// Collects the child if it has ended; true then. A child that stopped (it
// stopped itself, or a stop key reached a program without job control) has
// nobody else to continue it: it is continued, and counted.
bool Reap(PtyChild& c, int flags) {
  int status = 0;
  pid_t r;
  while ((r = waitpid(c.pid, &status, flags | WUNTRACED)) < 0 && errno == EINTR) {
  }
  if (r < 0 && errno == ECHILD) {  // collected elsewhere: nothing more to wait for
    c.running = false;
    return true;
  }
  if (r != c.pid) return false;
  if (WIFSTOPPED(status)) {
    kill(-c.pid, SIGCONT);
    kill(c.pid, SIGCONT);
    ++c.continued;
    return false;
  }
  c.running = false;
  c.status = ExitStatus(status);
  return true;
}

// Reads what is ready, up to `limit` bytes; an EIO means that no process has
// the terminal open any more (everything written before is read by then).
void ReadReady(PtyChild& c, std::size_t limit, std::string& out) {
  char buf[4096];
  std::size_t total = 0;
  while (c.master >= 0 && !c.terminalClosed && total < limit) {
    const ssize_t n = read(c.master, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      total += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n == 0 || errno != EAGAIN) c.terminalClosed = true;
      break;
    }
  }
}

void CloseMaster(PtyChild& c) {
  if (c.master >= 0) close(c.master);
  c.master = -1;
}

// Every process of the child's session gets `first`, SIGKILL after a grace;
// the child is collected.
void EndChildSession(PtyChild& c, std::initializer_list<int> first) {
  EndSessions({c.pid}, first, [&c] {
    if (c.running) Reap(c, WNOHANG);
  });
  if (c.running) kill(c.pid, SIGKILL);
  while (c.running) Reap(c, 0);
}

}  // namespace

PtyChild::~PtyChild() { PtyChildHangUp(*this); }

int PtyChildStart(PtyChild& c, const std::string& path, const std::vector<std::string>& args, int rows, int cols) {
  PtyChildHangUp(c);
  c.status = 0;
  c.terminalClosed = false;
  if (path.empty()) return ENOENT;
  std::string slavePath;
  if (!OpenTerminal(rows, cols, c.master, slavePath)) return errno;
  if (const int err = Spawn(c, path, args, slavePath); err != 0) {
    CloseMaster(c);
    return err;
  }
  c.running = true;
  return 0;
}

void PtyChildRead(PtyChild& c, int waitMs, std::string& out) {
  if (!c.running) return;
  if (c.master >= 0 && !c.terminalClosed) {
    pollfd pfd{c.master, POLLIN, 0};
    if (poll(&pfd, 1, std::max(0, waitMs)) > 0) ReadReady(c, ReadLimit, out);
  } else if (waitMs > 0) {
    // Nobody has the terminal open, but the child has not ended yet.
    poll(nullptr, 0, std::min(waitMs, 10));
  }
  // What it wrote before its end (a job of its session may write on: bounded).
  if (Reap(c, WNOHANG)) ReadReady(c, ReadLimit, out);
}

void PtyChildWrite(PtyChild& c, const char* bytes, std::size_t n) {
  while (c.master >= 0 && n > 0) {
    const ssize_t w = write(c.master, bytes, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    bytes += w;
    n -= static_cast<std::size_t>(w);
  }
}

void PtyChildHangUp(PtyChild& c) {
  if (c.running) {
    // Closing the master side hangs up the terminal; the jobs of the session
    // in groups of their own are told as well.
    CloseMaster(c);
    EndChildSession(c, {SIGHUP, SIGTERM});
  }
  CloseMaster(c);
}

void PtyChildBreak(PtyChild& c) {
  if (c.running) EndChildSession(c, {SIGTERM});
}

}  // namespace plotix
