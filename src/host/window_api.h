/* The plain window interface: what a window host (the SDL window module, the
   browser page) offers the editor, in C types only, so that no C++ object
   crosses a module boundary and no version dance is needed for std types.
   The host shows frames of colour numbers through a palette and reports the
   desktop's input as plain event records; the editor's own code turns key
   events into the bytes a PC keyboard gives (one table, tested). */
#ifndef PLOTIX_WINDOW_API_H
#define PLOTIX_WINDOW_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised when a record or the table below changes shape. */
#define PLOTIX_WINDOW_API_VERSION 2u
/* The window module's one exported symbol: a function returning its table. */
#define PLOTIX_WINDOW_ENTRY "plotix_window_api"

/* A frame: one byte a pixel, rows `pitch` bytes apart, shown through a
   256-entry palette of 0x00RRGGBB values. */
typedef struct PlotixFrame {
  const uint8_t* pixels;
  int width, height, pitch;
  const uint32_t* palette;
} PlotixFrame;

/* A rectangle of frame pixels, corners included. */
typedef struct PlotixBox {
  int x1, y1, x2, y2;
} PlotixBox;

/* Neutral key codes: a printable key is its unshifted ASCII character
   ('a'..'z', '0'..'9', punctuation); the named keys follow. */
enum PlotixKeyCode {
  PlotixKeyNone = 0,
  PlotixKeyEnter = 256,
  PlotixKeyBackspace,
  PlotixKeyTab,
  PlotixKeyEscape,
  PlotixKeyDelete,
  PlotixKeyInsert,
  PlotixKeyHome,
  PlotixKeyEnd,
  PlotixKeyPageUp,
  PlotixKeyPageDown,
  PlotixKeyUp,
  PlotixKeyDown,
  PlotixKeyLeft,
  PlotixKeyRight,
  PlotixKeyF1,
  PlotixKeyF2,
  PlotixKeyF3,
  PlotixKeyF4,
  PlotixKeyF5,
  PlotixKeyF6,
  PlotixKeyF7,
  PlotixKeyF8,
  PlotixKeyF9,
  PlotixKeyF10,
  PlotixKeyF11,
  PlotixKeyF12,
  PlotixKeyBreak,
  PlotixKeyKeypadEnter
};

/* Modifier bits of a key event; PlotixModRepeat marks the desktop's
   auto-repeat of a key held down. */
enum PlotixKeyMods { PlotixModShift = 1, PlotixModCtrl = 2, PlotixModAlt = 4, PlotixModRepeat = 8 };

enum PlotixEventKind {
  PlotixEventKeyDown, /* key, mods */
  PlotixEventText,    /* text: what a printable key typed, UTF-8 */
  PlotixEventMotion,  /* x, y: the pointer over the frame, in frame pixels */
  PlotixEventLeave,   /* the pointer left the window */
  PlotixEventPress,   /* button: 0 left, 1 right; x, y as for motion */
  PlotixEventClose,   /* the window's close button */
  PlotixEventResized  /* the window changed size or left or entered full screen */
};

typedef struct PlotixEvent {
  int kind;
  int key;
  int mods;
  char text[16]; /* NUL-terminated */
  int x, y;
  int button;
} PlotixEvent;

typedef struct PlotixWindowApi {
  unsigned version;
  /* A window showing frames of this size; null when no display can be
     opened. `interrupted`, when not null, is asked while waiting: a non-zero
     answer ends a wait at once (a terminating signal arrived). */
  void* (*open)(int width, int height, const char* title, int (*interrupted)(void));
  void (*close)(void* window);
  /* Show these boxes of the frame now, in one update. */
  void (*present)(void* window, const PlotixFrame* frame, const PlotixBox* boxes, int count);
  /* Pending events into out (at most capacity); when none is pending, wait
     up to waitMs for the first (waitMs < 0: until one comes). Returns how
     many were written. */
  int (*poll)(void* window, int waitMs, PlotixEvent* out, int capacity);
  void (*setTitle)(void* window, const char* utf8);
  /* Move the pointer onto a frame pixel, when it is over the window. */
  void (*warpPointer)(void* window, int x, int y);
  /* Switch between the window and the full screen; the pointer stays over
     the frame pixel it was over. */
  void (*toggleFullScreen)(void* window);
  /* As poll, and the wait also ends when one of `fds` (count of them) is
     readable or hung up: the program's own descriptors (a child's terminal,
     the signal wake), waited on together with the display in one call.
     Null when the host cannot wait on descriptors. */
  int (*pollFds)(void* window, int waitMs, const int* fds, int count, PlotixEvent* out, int capacity);
} PlotixWindowApi;

typedef const PlotixWindowApi* (*PlotixWindowEntry)(void);

#ifdef __cplusplus
}
#endif

#endif
