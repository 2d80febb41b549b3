/* The whole-process floor for plotix --render: a small static C program that
 * does the same work in the plainest way. It reads a drawing file at once,
 * draws its objects on a 262 x 128 canvas in 2 x 2 blocks per calculator
 * pixel (lines by the same stepped walk, arcs by the same angle steps with
 * sin and cos, dots as one block, notes as a four-stroke box per character
 * in the note's cell), and writes the canvas as an RGB PNG with libpng.
 *   render_floor DRAWING OUT.png */
#include <math.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { W = 262, H = 128 };
static unsigned char canvas[H][W];

static void Block(long x, long y) {
  if (x < 0 || x > 130 || y < 0 || y > 63) return;
  canvas[2 * y][2 * x] = canvas[2 * y][2 * x + 1] = 1;
  canvas[2 * y + 1][2 * x] = canvas[2 * y + 1][2 * x + 1] = 1;
}

static long Round(double v) { return v < 0 ? -(long)(0.5 - v) : (long)(v + 0.5); }

static void Line(long x1, long y1, long x2, long y2) {
  long dx = x2 - x1, dy = y2 - y1, n = labs(dx) > labs(dy) ? labs(dx) : labs(dy);
  if (n == 0) return;
  double fx = (double)x1, fy = (double)y1, sx = (double)dx / (double)n, sy = (double)dy / (double)n;
  for (long i = 0; i <= n; ++i) {
    Block(Round(fx), Round(fy));
    fx += sx;
    fy += sy;
  }
}

static void Arc(long cx, long cy, long r, double a1, double a2) {
  double u = r < 2 ? 0 : 1.0 / (double)r;
  double step = r < 2 ? 1.0 : atan(u / sqrt(1.0 - u * u));
  for (double t = a1; t < a2; t += step) {
    long x = cx + Round(cos(t) * (double)r), y = cy - Round(sin(t) * (double)r);
    if (x <= 130 && y <= 62) Block(x, y);
  }
}

/* A screen pixel of the canvas, clipped. */
static void Put(long x, long y) {
  if (x >= 0 && x < W && y >= 0 && y < H) canvas[y][x] = 1;
}

static void ScreenLine(long x1, long y1, long x2, long y2) {
  long dx = labs(x2 - x1), dy = -labs(y2 - y1), sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1, err = dx + dy;
  for (;;) {
    Put(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    long e2 = 2 * err;
    if (e2 >= dy) { err += dy; x1 += sx; }
    if (e2 <= dx) { err += dx; y1 += sy; }
  }
}

static void Note(long x, long y, const char* text, size_t n, long size) {
  long cw = size == 1 ? 8 : 12, ch = size == 1 ? 12 : size == 2 ? 16 : 20;
  long sx = 2 * x, sy = 2 * y - 2;
  for (size_t i = 0; i < n; ++i, sx += cw) {
    if (text[i] == ' ') continue;
    ScreenLine(sx + 1, sy, sx + cw - 2, sy);
    ScreenLine(sx + cw - 2, sy, sx + cw - 2, sy + ch - 3);
    ScreenLine(sx + cw - 2, sy + ch - 3, sx + 1, sy + ch - 3);
    ScreenLine(sx + 1, sy + ch - 3, sx + 1, sy);
  }
}

/* The next "#n" after p, as a number; p moves past it. */
static long Hash(const char** p, const char* end) {
  while (*p < end && **p != '#') ++*p;
  if (*p < end) ++*p;
  return strtol(*p, (char**)p, 10);
}

static void DrawLine(const char* s, const char* end) {
  const char* p = s;
  if (end - s > 6 && memcmp(s, "PICT {", 6) == 0) {
    long x = Hash(&p, end), y = Hash(&p, end);
    const char* q1 = memchr(p, '"', (size_t)(end - p));
    if (!q1) return;
    const char* q2 = memchr(q1 + 1, '"', (size_t)(end - q1 - 1));
    if (!q2) return;
    Note(x, y, q1 + 1, (size_t)(q2 - q1 - 1), strtol(q2 + 1, NULL, 10));
  } else if (end - s > 4 && memcmp(end - 4, "LINE", 4) == 0) {
    long x1 = Hash(&p, end), y1 = Hash(&p, end), x2 = Hash(&p, end), y2 = Hash(&p, end);
    Line(x1, y1, x2, y2);
  } else if (end - s > 5 && memcmp(end - 5, "PIXON", 5) == 0) {
    long x = Hash(&p, end), y = Hash(&p, end);
    Block(x, y);
  } else if (end - s > 3 && memcmp(end - 3, "ARC", 3) == 0) {
    long x = Hash(&p, end), y = Hash(&p, end), r = Hash(&p, end);
    char* q;
    double a1 = strtod(p, &q), a2 = strtod(q, NULL);
    Arc(x, y, r, a1, a2);
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: render_floor DRAWING OUT.png\n");
    return 64;
  }
  FILE* f = fopen(argv[1], "rb");
  if (!f) return 2;
  static char text[1 << 20];
  size_t n = fread(text, 1, sizeof text, f);
  fclose(f);
  for (const char* s = text; s < text + n;) {
    const char* e = memchr(s, '\n', (size_t)(text + n - s));
    if (!e) e = text + n;
    const char* end = e;
    while (end > s && (end[-1] == '\r' || end[-1] == ' ')) --end;
    DrawLine(s, end);
    s = e + 1;
  }
  static png_byte rgb[H][W][3];
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) memset(rgb[y][x], canvas[y][x] ? 0xFF : 0, 3);
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = W;
  image.height = H;
  image.format = PNG_FORMAT_RGB;
  int ok = png_image_write_to_file(&image, argv[2], 0, rgb, 0, NULL);
  png_image_free(&image);
  return ok ? 0 : 1;
}
