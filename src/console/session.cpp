// A session's processes: every /proc/PID/stat names its session; the ones
// of the sessions asked for get the signals.
#include "console/session.h"

#include <dirent.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace plotix {

namespace {

constexpr int WaitStepMs = 10;

// The state letter and session of a process; false when it is gone.
bool ReadStat(int pid, char& state, int& session) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return false;
  const auto close = text.rfind(')');  // the name may hold blanks and parentheses
  if (close == std::string::npos) return false;
  std::istringstream fields(text.substr(close + 1));
  int parent = 0, group = 0;
  return static_cast<bool>(fields >> state >> parent >> group >> session);
}

void SignalAll(const std::vector<int>& pids, int sig) {
  for (int pid : pids) kill(pid, sig);
}

}  // namespace

std::vector<int> SessionProcesses(const std::vector<int>& sids) {
  std::vector<int> found;
  if (sids.empty()) return found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  const int self = getpid();
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    if (pid <= 0 || *end != '\0' || pid == self) continue;
    char state = 0;
    int session = 0;
    if (!ReadStat(static_cast<int>(pid), state, session) || state == 'Z' || state == 'X') continue;
    if (std::find(sids.begin(), sids.end(), session) != sids.end()) found.push_back(static_cast<int>(pid));
  }
  closedir(proc);
  return found;
}

void EndSessions(const std::vector<int>& sids, std::initializer_list<int> first, const std::function<void()>& collect) {
  std::vector<int> left = SessionProcesses(sids);
  for (int sig : first) SignalAll(left, sig);
  SignalAll(left, SIGCONT);
  for (int waited = 0; waited < SessionGraceMs; waited += WaitStepMs) {
    if (collect) collect();
    left = SessionProcesses(sids);
    if (left.empty()) return;
    poll(nullptr, 0, WaitStepMs);
  }
  SignalAll(left, SIGKILL);
  if (collect) collect();
}

}  // namespace plotix
