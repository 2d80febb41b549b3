// The inputs of tools/bench.sh:
//   plotix_benchdata fill OUT       a drawing that fills the heap, saved by
//                                   SaveCommand to OUT
//   plotix_benchdata mvg DRAWING OUT.mvg
//                                   the same primitives for ImageMagick: the
//                                   262 x 128 Canvas, a 2 x 2 block per
//                                   calculator pixel, arcs as polylines
//                                   through the rasteriser's steps
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "bench_drawing.h"
#include "canvas/raster.h"
#include "state/store.h"
#include "files/files.h"

namespace plotix::bench {
namespace {

int Fill(const std::string& out) {
  test::TestProgram b(3, "", /*mouse=*/false);
  Program& p = b.p();
  Counts c = FillHeap(p);
  p.FileName = out;
  b.Script("key Enter\n");
  SaveCommand(p);
  if (p.texts.MessageText != "Save Complete") {
    std::cerr << "plotix_benchdata: " << p.texts.MessageText << "\n";
    return 1;
  }
  std::cout << c.dots << " dots, " << c.lines << " lines, " << c.arcs << " arcs, " << c.notes << " notes\n";
  return 0;
}

// The centre of a calculator pixel's block on the Canvas.
std::string Centre(CalcPoint c) { return std::to_string(2 * c.x + 1) + "," + std::to_string(2 * c.y + 1); }

std::string Quoted(const std::string& text) {
  std::string s = "'";
  for (char ch : text) {
    if (ch == '\'' || ch == '\\') s += '\\';
    s += ch;
  }
  return s + "'";
}

int Mvg(const std::string& drawing, const std::string& out) {
  std::ifstream in(drawing, std::ios::binary);
  if (!in) {
    std::cerr << "plotix_benchdata: cannot read " << drawing << "\n";
    return 2;
  }
  test::TestProgram b(3, "", /*mouse=*/false);
  Program& p = b.p();
  ReadDrawing(p, in);
  std::ofstream mvg(out, std::ios::binary);
  mvg << "viewbox 0 0 262 128\n"
         "push graphic-context\n"
         "fill black\nrectangle 0,0 261,127\n"
         "stroke-antialias false\ntext-antialias false\n";
  const Store& s = p.store;
  // Notes: the stroked font's sizes as pixel heights of a plain font.
  mvg << "stroke none\nfill white\nfont Helvetica\n";
  for (NoteNode* n = s.NoteList; n->Next; n = n->Next) {
    int height = n->Data.Size == 1 ? 8 : n->Data.Size == 2 ? 14 : 18;
    mvg << "font-size " << height << "\ntext " << 2 * n->Data.Pos.x << "," << 2 * n->Data.Pos.y - 2 + height << " "
        << Quoted(n->Data.Text) << "\n";
  }
  mvg << "fill none\nstroke white\nstroke-width 2\n";
  for (LineNode* n = s.LineList; n->Next; n = n->Next)
    mvg << "line " << Centre(n->Data.P1) << " " << Centre(n->Data.P2) << "\n";
  mvg << "stroke none\nfill white\n";
  for (DotNode* n = s.DotList; n->Next; n = n->Next)
    mvg << "rectangle " << 2 * n->Data.Pos.x << "," << 2 * n->Data.Pos.y << " " << 2 * n->Data.Pos.x + 1 << ","
        << 2 * n->Data.Pos.y + 1 << "\n";
  mvg << "fill none\nstroke white\nstroke-width 2\n";
  for (ArcNode* n = s.ArcList; n->Next; n = n->Next) {
    std::string points;
    int count = 0;
    ForEachArcPixel(n->Data.Centre, n->Data.Radius, n->Data.StartAngle, n->Data.EndAngle, [&](CalcPoint c) {
      points += " " + Centre(c);
      ++count;
    });
    if (count >= 2) mvg << "polyline" << points << "\n";
  }
  mvg << "pop graphic-context\n";
  mvg.close();
  if (!mvg) {
    std::cerr << "plotix_benchdata: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace plotix::bench

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "fill" && argc == 3) return plotix::bench::Fill(argv[2]);
  if (mode == "mvg" && argc == 4) return plotix::bench::Mvg(argv[2], argv[3]);
  std::cerr << "usage: plotix_benchdata fill OUT | mvg DRAWING OUT.mvg\n";
  return 64;
}
