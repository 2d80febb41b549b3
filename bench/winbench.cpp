// Measures a windowed program from outside under an X server: it starts the
// program, times its first frame, then drives it with XTest (idle, a held
// arrow key, pointer motion, single key presses) and reads the cost from
// /proc and the window's damage events. One line of key=value figures.
// With --text (the editor only) it then escapes to the shell ("o", "y",
// Enter) and measures the text screen at the shell's prompt: idle wakeups and
// key-to-pixel latency of typed letters and their erasure.
//   winbench TITLE [--text] -- COMMAND [ARG ...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

struct Cost {
  double cpuMs = 0;   // on-CPU time of all threads
  long switches = 0;  // context switches of all threads (wakeups)
};

// Summed over the process's threads: schedstat's run time and the context
// switch counts.
Cost ReadCost(pid_t pid) {
  Cost c;
  const std::string dir = "/proc/" + std::to_string(pid) + "/task";
  DIR* d = opendir(dir.c_str());
  if (!d) return c;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream ss(dir + "/" + e->d_name + "/schedstat");
    double ns = 0;
    if (ss >> ns) c.cpuMs += ns / 1e6;
    std::ifstream st(dir + "/" + e->d_name + "/status");
    std::string line;
    while (std::getline(st, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
        c.switches += std::atol(line.substr(line.find(':') + 1).c_str());
    }
  }
  closedir(d);
  return c;
}

long StatusField(pid_t pid, const char* key) {
  std::ifstream st("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string k = std::string(key) + ":";
  while (std::getline(st, line))
    if (line.rfind(k, 0) == 0) return std::atol(line.substr(k.size()).c_str());
  return -1;
}

Window FindWindow(Display* dpy, Window w, const char* title) {
  // The editor's title goes on with the command and the cursor
  // ("PLOTIX — 66, 33"), which X keeps as compound text, not as a plain
  // string: the name, or the name and a blank, begins the property's bytes.
  XTextProperty prop{};
  if (XGetWMName(dpy, w, &prop) && prop.value) {
    const char* name = reinterpret_cast<const char*>(prop.value);
    const std::size_t len = std::strlen(title);
    const bool match =
        prop.nitems >= len && std::strncmp(name, title, len) == 0 && (prop.nitems == len || name[len] == ' ');
    XFree(prop.value);
    if (match) return w;
  }
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = FindWindow(dpy, kids[i], title);
  if (kids) XFree(kids);
  return found;
}

struct Bench {
  Display* dpy = nullptr;
  Window win = 0;
  Damage damage = 0;
  int damageEvent = 0;
  pid_t pid = 0;
  int x = 0, y = 0, width = 0, height = 0;  // the window on the screen
};

// Waits up to timeoutMs for damage; true when some arrived (and takes it).
bool WaitDamage(Bench& b, double timeoutMs) {
  const double end = NowMs() + timeoutMs;
  for (;;) {
    while (XPending(b.dpy)) {
      XEvent ev;
      XNextEvent(b.dpy, &ev);
      if (ev.type == b.damageEvent + XDamageNotify) {
        XDamageSubtract(b.dpy, b.damage, None, None);
        XFlush(b.dpy);
        return true;
      }
    }
    const double left = end - NowMs();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(b.dpy), POLLIN, 0};
    poll(&p, 1, static_cast<int>(std::ceil(left)));
  }
}

// Frames shown in the period: damage notifications, those closer than 2 ms
// to the previous counted as one present.
struct FrameCounter {
  int frames = 0;
  double last = -1e9;
  void Drain(Bench& b) {
    while (XPending(b.dpy)) {
      XEvent ev;
      XNextEvent(b.dpy, &ev);
      if (ev.type != b.damageEvent + XDamageNotify) continue;
      XDamageSubtract(b.dpy, b.damage, None, None);
      const double t = NowMs();
      if (t - last > 2) ++frames;
      last = t;
    }
  }
};

void Quiet(Bench& b, double ms) {
  while (WaitDamage(b, ms)) {
  }
}

bool HasInk(Bench& b) {
  XImage* img = XGetImage(b.dpy, b.win, 0, 0, static_cast<unsigned>(b.width), static_cast<unsigned>(b.height),
                          AllPlanes, ZPixmap);
  if (!img) return false;
  // Any colour bit set (32-bit pixels; the byte that would be alpha is skipped).
  bool ink = false;
  for (int yy = 0; yy < b.height && !ink; ++yy) {
    const auto* row = reinterpret_cast<const uint32_t*>(img->data + static_cast<long>(yy) * img->bytes_per_line);
    for (int xx = 0; xx < b.width && !ink; ++xx) ink = (row[xx] & 0xFFFFFF) != 0;
  }
  XDestroyImage(img);
  return ink;
}

void Key(Bench& b, KeySym sym, bool down) {
  XTestFakeKeyEvent(b.dpy, XKeysymToKeycode(b.dpy, sym), down, CurrentTime);
  XFlush(b.dpy);
}

void MovePointer(Bench& b, int px, int py) {
  XTestFakeMotionEvent(b.dpy, -1, b.x + px, b.y + py, CurrentTime);
  XFlush(b.dpy);
}

void SleepMs(double ms) { usleep(static_cast<useconds_t>(ms * 1000)); }

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  const bool text = argc > 2 && std::strcmp(argv[2], "--text") == 0;
  if (text) {
    --argc;
    ++argv;
    argv[1] = argv[0];  // the title stays first
  }
  if (argc < 4 || std::strcmp(argv[2], "--") != 0) {
    std::fprintf(stderr, "usage: winbench TITLE [--text] -- COMMAND [ARG ...]\n");
    return 64;
  }
  const char* title = argv[1];
  Bench b;
  b.dpy = XOpenDisplay(nullptr);
  if (!b.dpy) {
    std::fprintf(stderr, "winbench: no display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreXError);
  int dmgErr = 0;
  if (!XDamageQueryExtension(b.dpy, &b.damageEvent, &dmgErr)) {
    std::fprintf(stderr, "winbench: no DAMAGE extension\n");
    return 1;
  }
  const double t0 = NowMs();
  b.pid = fork();
  if (b.pid == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  // The window (the first viewable one so named: SDL may make and drop
  // others first), then its first frame that shows anything but black.
  double tWindow = -1, tFrame = -1;
  while (NowMs() - t0 < 10000) {
    const Window w = FindWindow(b.dpy, DefaultRootWindow(b.dpy), title);
    XWindowAttributes a;
    if (w && XGetWindowAttributes(b.dpy, w, &a) && a.map_state == IsViewable) {
      b.win = w;
      b.width = a.width;
      b.height = a.height;
      break;
    }
    SleepMs(1);
  }
  if (!b.win) {
    std::fprintf(stderr, "winbench: no window named %s\n", title);
    kill(b.pid, SIGKILL);
    return 1;
  }
  tWindow = NowMs() - t0;
  b.damage = XDamageCreate(b.dpy, b.win, XDamageReportNonEmpty);
  XSync(b.dpy, False);
  // The time a frame arrived, not when it was read back and found inked.
  double arrived = NowMs();
  while (NowMs() - t0 < 10000 && !HasInk(b)) {
    if (WaitDamage(b, 5)) arrived = NowMs();
  }
  tFrame = arrived - t0;
  Window child;
  XTranslateCoordinates(b.dpy, b.win, DefaultRootWindow(b.dpy), 0, 0, &b.x, &b.y, &child);
  // Put the pointer over the window's centre, and let start-up settle.
  MovePointer(b, b.width / 2, b.height / 2);
  SleepMs(1000);
  Quiet(b, 200);

  // Idle: no input for 10 s.
  const Cost i0 = ReadCost(b.pid);
  const double ti0 = NowMs();
  SleepMs(10000);
  const Cost i1 = ReadCost(b.pid);
  const double idleS = (NowMs() - ti0) / 1000;
  Quiet(b, 100);

  // A held arrow key: press and release pairs at 30 a second, as autorepeat
  // sends them, turning round every 40 so that the cursor stays inside.
  FrameCounter keyFrames;
  const Cost k0 = ReadCost(b.pid);
  const double tk0 = NowMs();
  for (int n = 0; n < 150; ++n) {
    const KeySym sym = (n / 40) % 2 == 0 ? XK_Right : XK_Left;
    Key(b, sym, true);
    Key(b, sym, false);
    const double next = tk0 + (n + 1) * 1000.0 / 30;
    while (NowMs() < next) {
      keyFrames.Drain(b);
      SleepMs(1);
    }
  }
  const Cost k1 = ReadCost(b.pid);
  const double keyS = (NowMs() - tk0) / 1000;
  Quiet(b, 200);

  // Pointer motion: 125 positions a second on a circle over the window.
  constexpr int MotionEvents = 625;
  FrameCounter moveFrames;
  const Cost m0 = ReadCost(b.pid);
  const double tm0 = NowMs();
  for (int n = 0; n < MotionEvents; ++n) {
    const double a = n * 0.02;
    MovePointer(b, static_cast<int>(b.width / 2 + b.width / 4 * std::cos(a)),
                static_cast<int>(b.height / 2 + b.height / 4 * std::sin(a)));
    const double next = tm0 + (n + 1) * 8.0;
    while (NowMs() < next) {
      moveFrames.Drain(b);
      SleepMs(1);
    }
  }
  moveFrames.Drain(b);
  const Cost m1 = ReadCost(b.pid);
  const double moveS = (NowMs() - tm0) / 1000;
  MovePointer(b, b.width / 2, b.height / 2);
  Quiet(b, 300);

  // Key to changed pixels: single arrow presses, the window quiet before each.
  std::vector<double> latency;
  for (int n = 0; n < 60; ++n) {
    Quiet(b, 30);
    const KeySym sym = n % 2 == 0 ? XK_Right : XK_Left;
    const double t = NowMs();
    Key(b, sym, true);
    if (WaitDamage(b, 500)) latency.push_back(NowMs() - t);
    Key(b, sym, false);
  }

  const long rss = StatusField(b.pid, "VmRSS"), hwm = StatusField(b.pid, "VmHWM");
  const long threads = StatusField(b.pid, "Threads");

  // The text screen: the shell started from the editor, then quiet at its
  // prompt; a letter typed and erased in turn, each until its echo shows.
  double textIdleWakeups = -1, textIdlePct = -1;
  std::vector<double> textLatency;
  if (text) {
    for (KeySym sym : {XK_o, XK_y, XK_Return}) {
      Key(b, sym, true);
      Key(b, sym, false);
      SleepMs(50);
    }
    Quiet(b, 1000);
    const Cost t0c = ReadCost(b.pid);
    const double tt0 = NowMs();
    SleepMs(5000);
    const Cost t1c = ReadCost(b.pid);
    const double textS = (NowMs() - tt0) / 1000;
    textIdleWakeups = static_cast<double>(t1c.switches - t0c.switches) / textS;
    textIdlePct = (t1c.cpuMs - t0c.cpuMs) / (textS * 10);
    Quiet(b, 100);
    for (int n = 0; n < 40; ++n) {
      Quiet(b, 30);
      const KeySym sym = n % 2 == 0 ? XK_a : XK_BackSpace;
      const double t = NowMs();
      Key(b, sym, true);
      if (WaitDamage(b, 500)) textLatency.push_back(NowMs() - t);
      Key(b, sym, false);
    }
  }
  kill(b.pid, SIGTERM);
  int status = 0;
  waitpid(b.pid, &status, 0);

  const auto pct = [](const Cost& a, const Cost& z, double s) { return (z.cpuMs - a.cpuMs) / (s * 10); };
  const auto perFrame = [](const Cost& a, const Cost& z, int frames) {
    return frames > 0 ? (z.cpuMs - a.cpuMs) / frames : -1;
  };
  std::printf(
      "window_ms=%.0f first_frame_ms=%.0f idle_pct=%.3f idle_wakeups_per_s=%.1f "
      "key_pct=%.2f key_fps=%.1f key_ms_per_frame=%.3f "
      "motion_pct=%.2f motion_fps=%.1f motion_ms_per_frame=%.3f motion_ms_per_event=%.3f "
      "latency_median_ms=%.2f latency_p90_ms=%.2f latency_n=%zu rss_kb=%ld hwm_kb=%ld threads=%ld "
      "size=%dx%d\n",
      tWindow, tFrame, pct(i0, i1, idleS), static_cast<double>(i1.switches - i0.switches) / idleS, pct(k0, k1, keyS),
      keyFrames.frames / keyS, perFrame(k0, k1, keyFrames.frames), pct(m0, m1, moveS), moveFrames.frames / moveS,
      perFrame(m0, m1, moveFrames.frames), perFrame(m0, m1, MotionEvents), Percentile(latency, 0.5),
      Percentile(latency, 0.9), latency.size(), rss, hwm, threads, b.width, b.height);
  if (text)
    std::printf(
        "text_idle_wakeups_per_s=%.2f text_idle_pct=%.3f text_latency_median_ms=%.2f "
        "text_latency_p90_ms=%.2f text_latency_n=%zu\n",
        textIdleWakeups, textIdlePct, Percentile(textLatency, 0.5), Percentile(textLatency, 0.9), textLatency.size());
  XCloseDisplay(b.dpy);
  return 0;
}
