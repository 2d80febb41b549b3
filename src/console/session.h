// The processes of a child's session, found through /proc and ended together:
// a job that an interactive shell put into a process group of its own is
// still in the session the child leads.
#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

namespace plotix {

constexpr int SessionGraceMs = 500;  // from the first signals to SIGKILL

// The living processes (zombies left out) of the sessions `sids`, this
// process excepted.
std::vector<int> SessionProcesses(const std::vector<int>& sids);

// End every process of the sessions: each gets `first` (and SIGCONT, so a
// stopped one takes them), and SIGKILL if the sessions still have a process
// after SessionGraceMs. `collect`, when given, is called while waiting (to
// collect a child of this process, which stays a zombie until then).
void EndSessions(const std::vector<int>& sids, std::initializer_list<int> first,
                 const std::function<void()>& collect = nullptr);

}  // namespace plotix
