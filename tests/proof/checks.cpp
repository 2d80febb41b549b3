/*
 * Feeds bytes to the program's readers, parsers and protocol code and reports the first rule found
 * broken as text. The drawing checks work on a Program the caller passes in: they read, test the
 * lists and the heap model, save, read again and compare the lists as text. That Program can be
 * shared between inputs, so the drawing is cleared before and after. The other input checks build
 * their own objects on each call, and take options, cut sizes or a simulated clock from the input
 * itself, so that one input gives one repeatable run.
 */
#include "proof/checks.h"

#include "support/test_program.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "canvas/raster.h"
#include "kermit/sender.h"
#include "state/heap.h"
#include "state/store.h"
#include "files/files.h"
#include "console/terminal_guard.h"
#include "console/text_screen.h"
#include "files/image_grob.h"
#include "system/image_read.h"
#include "device/graphics.h"
#include "host/host.h"
#include "host/replay.h"
#include "shell/settings.h"
#include "shell/startup.h"

namespace plotix::test {

namespace {

// A chain ends in a node whose Next is null and which holds no object, so even an empty list has
// one node and a null first is an error. The limit bounds the walk.
template <class Node>
std::string ChainShape(const Node* first, const char* name, std::size_t limit) {
  if (first == nullptr) return std::string(name) + ": no first node";
  if (first->Prev != nullptr) return std::string(name) + ": first node has a Prev";
  std::size_t count = 0;
  for (const Node* n = first; n->Next != nullptr; n = n->Next) {
    if (n->Next->Prev != n) return std::string(name) + ": Next/Prev disagree at node " + std::to_string(count);
    if (++count > limit) return std::string(name) + ": longer than the heap can hold (a cycle?)";
  }
  return "";
}

// Unlike ListsText this runs to the null pointer, so the closing node of a chain is expected to be
// booked as well.
template <class Node>
void Expect(std::map<const void*, uint32_t>& want, const Node* first, uint32_t bytes) {
  for (const Node* n = first; n != nullptr; n = n->Next) want[n] = bytes;
}

// ImageSize takes inclusive corners: an image of 10 by 5 is asked for as 0, 0 to 9, 4. The booking
// is that size rounded up to what the heap hands out.
uint32_t ImageBooking(const Image& img) { return HeapRoundUp(ImageSize(0, 0, img.width - 1, img.height - 1)); }

}  // namespace

std::string CheckListShapes(const Program& p) {
  const Store& s = p.store;
  // More nodes than the heap has granules cannot be booked, so a longer walk means broken links.
  const std::size_t limit = HeapSize / HeapGranule;
  for (std::string e :
       {ChainShape(s.DotList, "dot list", limit), ChainShape(s.LineList, "line list", limit),
        ChainShape(s.ArcList, "arc list", limit), ChainShape(s.NoteList, "note list", limit),
        ChainShape(s.UncopiedDots, "parked dots", limit), ChainShape(s.UncopiedLines, "parked lines", limit),
        ChainShape(s.UncopiedArcs, "parked arcs", limit), ChainShape(s.UncopiedNotes, "parked notes", limit)})
    if (!e.empty()) return e;
  return "";
}

// Builds the table of blocks that ought to be booked from the live objects, compares it with the
// heap's own table both ways, then derives the gaps from the bookings and compares those with the
// free blocks.
std::string CheckHeapBooking(const Program& p) {
  const Store& s = p.store;
  std::map<const void*, uint32_t> want;
  Expect(want, s.DotList, DotNodeBytes);
  Expect(want, s.LineList, LineNodeBytes);
  Expect(want, s.ArcList, ArcNodeBytes);
  Expect(want, s.NoteList, NoteNodeBytes);
  Expect(want, s.UncopiedDots, DotNodeBytes);
  Expect(want, s.UncopiedLines, LineNodeBytes);
  Expect(want, s.UncopiedArcs, ArcNodeBytes);
  Expect(want, s.UncopiedNotes, NoteNodeBytes);
  // The images and the graphics buffer are booked under the address of the member that owns them,
  // as a node is under its own.
  want[&p.images.CursorImage] = ImageBooking(p.images.CursorImage);
  want[&p.images.PixelImage] = ImageBooking(p.images.PixelImage);
  want[&p.images.ButtonImage] = ImageBooking(p.images.ButtonImage);
  want[&p.gfx] = GraphicsBufferBytes;

  const Heap& h = p.heap;
  uint32_t wantBytes = 0;
  for (const auto& [owner, bytes] : want) {
    wantBytes += bytes;
    auto it = h.booked.find(owner);
    if (it == h.booked.end()) return "heap: a live block is not booked";
    if (it->second.second != bytes)
      return "heap: a block is booked with " + std::to_string(it->second.second) + " bytes instead of " +
             std::to_string(bytes);
  }
  // Each expected owner was found above, so a difference in size can only be a surplus and the
  // subtraction cannot wrap.
  if (h.booked.size() != want.size())
    return "heap: " + std::to_string(h.booked.size() - want.size()) + " bookings belong to nothing live";
  if (HeapBookedBytes(h) != wantBytes) return "heap: HeapBookedBytes disagrees with the bookings";

  // Booked and free blocks tile the heap exactly; the largest gap below the
  // reserve is what HeapLargestFree must answer.
  std::vector<std::pair<uint32_t, uint32_t>> blocks;
  for (const auto& [owner, block] : h.booked) blocks.push_back(block);
  // The bookings are looked up by owner; the walk below needs them by offset.
  std::sort(blocks.begin(), blocks.end());
  // Here at is the end of the block before, so a next offset below it is an overlap and one above
  // it is a gap.
  uint32_t at = 0, largest = 0, freeSeen = 0;
  const uint32_t top = HeapSize - h.reserve;
  for (const auto& [offset, size] : blocks) {
    if (offset < at) return "heap: two bookings overlap at " + std::to_string(offset);
    if (offset > at) {
      // The gap must be one free block of exactly this size: two free neighbours left unjoined
      // fail here.
      if (h.freeBlocks.count(at) == 0 || h.freeBlocks.at(at) != offset - at)
        return "heap: the gap at " + std::to_string(at) + " is not one free block";
      freeSeen += offset - at;
      // A gap counts as far as the reserve. With top at 150 a gap from 100 to 200 counts 50; with
      // top at 80 it counts 0, and the comparison keeps the unsigned subtraction from wrapping.
      largest = std::max(largest, std::min(offset, top) > at ? std::min(offset, top) - at : 0u);
    }
    at = offset + size;
  }
  if (at > HeapSize) return "heap: a booking runs past the end";
  if (at < HeapSize) {
    freeSeen += HeapSize - at;
    largest = std::max(largest, top > at ? top - at : 0u);
  }
  // The gaps between bookings were matched one by one. The sum also catches a free block that lies
  // in no gap, and a wrong size after the last booking.
  uint32_t freeTotal = 0;
  for (const auto& [offset, size] : h.freeBlocks) freeTotal += size;
  if (freeTotal != freeSeen) return "heap: free blocks do not match the gaps between bookings";
  if (HeapLargestFree(h) != largest)
    return "heap: HeapLargestFree says " + std::to_string(HeapLargestFree(h)) + ", the gaps say " +
           std::to_string(largest);
  return "";
}

namespace {

// The first call only measures, the second writes. The length leaves out the terminating zero,
// hence the 1: for 1.5 the text 1.5000 needs 7 bytes. A huge angle from a damaged file fits too.
std::string Fixed4(double a) {
  std::vector<char> buf(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.4f", a)) + 1);
  std::snprintf(buf.data(), buf.size(), "%.4f", a);
  return buf.data();
}

}  // namespace

std::string ListsText(const Program& p) {
  std::ostringstream o;
  const Store& s = p.store;
  o << "notes:";
  // The loops stop before the closing node, which holds no object.
  for (const NoteNode* n = s.NoteList; n && n->Next; n = n->Next)
    o << " (" << n->Data.Pos.x << ',' << n->Data.Pos.y << ' ' << n->Data.Size << " \"" << n->Data.Text << "\")";
  o << "\nlines:";
  for (const LineNode* n = s.LineList; n && n->Next; n = n->Next)
    o << ' ' << n->Data.P1.x << ',' << n->Data.P1.y << '-' << n->Data.P2.x << ',' << n->Data.P2.y;
  o << "\ndots:";
  for (const DotNode* n = s.DotList; n && n->Next; n = n->Next) o << ' ' << n->Data.Pos.x << ',' << n->Data.Pos.y;
  o << "\narcs:";
  for (const ArcNode* n = s.ArcList; n && n->Next; n = n->Next) {
    o << ' ' << n->Data.Centre.x << ',' << n->Data.Centre.y << " r" << n->Data.Radius << ' '
      << Fixed4(n->Data.StartAngle) << ".." << Fixed4(n->Data.EndAngle);
  }
  return o.str();
}

namespace {

// The shapes come first because the heap check follows the same links with no limit of its own.
std::string Invariants(const Program& p, const std::string& when) {
  std::string e = CheckListShapes(p);
  if (e.empty()) e = CheckHeapBooking(p);
  return e.empty() ? e : when + ": " + e;
}

}  // namespace

// Callers share this one program for the life of the process, so what a check leaves behind is
// what the next one starts with.
Program& QuietProgram() {
  static TestProgram quiet(0, "", /*mouse=*/false);
  return quiet.p();
}

std::string CheckDrawingInput(Program& p, const std::string& bytes) { return CheckReadBack(p, bytes, true); }

std::string CheckReaderInput(Program& p, const std::string& bytes) { return CheckReadBack(p, bytes, false); }

namespace {

// The input may be malformed, so the saved file is not compared with it. What counts is that the
// objects the reader kept survive a save and a second read unchanged.
std::string ReadBackFailure(Program& p, const std::string& bytes, bool redraw) {
  ClearDrawing(p);
  std::istringstream in(bytes);
  ReadDrawing(p, in);
  // Redrawing comes before the invariants, so that whatever it does to the lists or the heap is
  // tested too.
  if (redraw) RedrawAll(p);
  if (std::string e = Invariants(p, "after reading"); !e.empty()) return e;
  const std::string first = ListsText(p);
  // Both texts must be taken before ClearDrawing empties the lists they are made from.
  const std::string saved = DrawingFileText(p);
  ClearDrawing(p);
  std::istringstream again(saved);
  ReadDrawing(p, again);
  if (std::string e = Invariants(p, "after reading the saved file"); !e.empty()) return e;
  const std::string second = ListsText(p);
  if (first != second)
    return "saving and reading back changed the lists\n--- read\n" + first + "\n--- read back\n" + second;
  return "";
}

}  // namespace

std::string CheckReadBack(Program& p, const std::string& bytes, bool redraw) {
  // The check is a function of its own so that the clearing below follows whichever of its returns
  // was taken.
  const std::string failure = ReadBackFailure(p, bytes, redraw);
  // Nothing read stays allocated until the next input: libFuzzer runs an
  // input a second time, looking for a leak, when it allocates more than it frees.
  ClearDrawing(p);
  return failure;
}

std::string CheckSettingsInput(const std::string& bytes) {
  Settings s;
  std::string error;
  const int r = ParseSettings(s, bytes, error);
  if (r == 0 && !error.empty()) return "success with an error text: " + error;
  if (r != 0 && error.empty()) return "failure " + std::to_string(r) + " without an error text";
  if (r != 0 && r != 106 && r != 2) return "unexpected result " + std::to_string(r);
  // The paths are tested after a failed parse as well, since settings read before the error may
  // already be filled in.
  for (const std::string* path : {&s.ShellPath, &s.TransferPath, &s.BgiPath})
    if (path->size() > MaxPath) return "a path longer than 40 characters";
  return "";
}

std::string CheckImageInput(const std::string& bytes) {
  ImageOptions options;
  // The last byte picks the options and also stays part of the image data. A last byte of 14 gives
  // dither 2 with fill and invert on; empty input gives all zero.
  const uint8_t last = bytes.empty() ? 0 : static_cast<uint8_t>(bytes.back());
  options.dither = static_cast<Dither>(last & 3);
  options.fill = last & 4;
  options.invert = last & 8;
  ImageScaler scaler;
  ImageHeader header;
  std::vector<bool> seen;
  // The callbacks return nothing, so they leave their finding here.
  std::string failure;
  int64_t visits = 0;
  ImageSink sink;
  sink.begin = [&](const ImageHeader& h) {
    header = h;
    // The product is formed in 64 bits, so that two large sizes cannot overflow and slip below the
    // limit.
    if (h.width <= 0 || h.height <= 0 || static_cast<int64_t>(h.width) * h.height > (1 << 20))
      failure = "began with a size outside the limit";
    else seen.assign(static_cast<std::size_t>(h.width) * h.height, false);
    ScalerBegin(scaler, options, h);
  };
  sink.row = [&](const ImageRow& r) {
    for (int k = 0; k < r.count && failure.empty(); ++k) {
      // A row can arrive in spaced parts: x0 4, step 8 and count 3 stand for the pixels 4, 12 and
      // 20.
      const int64_t x = r.x0 + static_cast<int64_t>(k) * r.step;
      if (r.y < 0 || r.y >= header.height || x < 0 || x >= header.width) failure = "a pixel outside the image";
      else if (seen[static_cast<std::size_t>(r.y) * header.width + x]) failure = "a pixel handed over twice";
      else seen[static_cast<std::size_t>(r.y) * header.width + x] = true;
      ++visits;
    }
    ScalerRow(scaler, r);
  };
  std::istringstream in(bytes);
  std::string error;
  const bool ok = ReadImage(in, sink, error, {1 << 20, 64L << 20});
  // A fault seen by the callbacks counts even when the reader refused the image afterwards.
  if (!failure.empty()) return failure;
  if (!ok) return error.empty() ? "refused without a reason" : "";
  // No pixel came twice and none lay outside, so the right number of visits means that every pixel
  // was visited.
  if (visits != static_cast<int64_t>(header.width) * header.height) return "not every pixel was handed over";
  const DisplayLight light = ScalerLight(scaler);
  const GrobBitmap b = DitherLight(light, options);
  // A cell with cover 0 got nothing from the image and has to stay unlit under every option,
  // invert included.
  for (std::size_t i = 0; i < b.lit.size(); ++i)
    if (b.lit[i] && light.cover[i] == 0) return "a margin pixel lit";
  return "";
}

std::string CheckReplayInput(const std::string& bytes) {
  Replay r;
  std::string error;
  if (!ParseReplay(bytes, r, error)) return error.empty() ? "refused without an error text" : "";
  // Events are compared rather than texts, because the same events can be written in more than one
  // way.
  std::string text;
  for (const ReplayEvent& e : r.events) text += FormatReplayEvent(e) + "\n";
  Replay again;
  if (!ParseReplay(text, again, error)) return "the written script does not parse: " + error;
  // This has to precede the loop, which indexes both lists by the length of the first.
  if (again.events.size() != r.events.size())
    return "the written script has " + std::to_string(again.events.size()) + " events instead of " +
           std::to_string(r.events.size());
  for (std::size_t i = 0; i < r.events.size(); ++i) {
    const ReplayEvent& a = r.events[i];
    const ReplayEvent& b = again.events[i];
    if (a.kind != b.kind || a.bytes != b.bytes || a.dx != b.dx || a.dy != b.dy || a.button != b.button ||
        a.count != b.count)
      return "event " + std::to_string(i) + " written as \"" + FormatReplayEvent(a) + "\" reads back differently";
  }
  return "";
}

// The most a cell's characters take in UTF-8 (six characters of four bytes).
constexpr std::size_t CellBytes = 24;

std::string CheckTextScreenInput(const std::string& bytes) {
  // The guard's output for the whole, and for the bytes in pieces of sizes
  // the input itself gives (1 to 16 bytes).
  TerminalGuard whole, cut;
  std::string once, pieces;
  GuardTerminalInput(whole, bytes.data(), bytes.size(), once);
  const unsigned char seed = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
  for (std::size_t i = 0, k = 0; i < bytes.size(); ++k) {
    // With a first byte of 3 the pieces are 4, 11 and 2 bytes long, and so on. As 7 and 16 share
    // no factor, all sixteen sizes come up in a long input. The minimum keeps the last piece
    // inside the input.
    const std::size_t n = std::min<std::size_t>(bytes.size() - i, 1 + (seed + k * 7) % 16);
    GuardTerminalInput(cut, bytes.data() + i, n, pieces);
    i += n;
  }
  if (once != pieces) return "the guard's output depends on how the bytes are cut";
  if (!IsGuardedTerminalText(once)) return "the guard handed on a sequence outside its language";
  if (once.size() > bytes.size() * 8 + 16) return "the guard's output grew beyond its bound";
  TextScreen screen;
  // The screen gets the raw bytes, not the guard's output.
  TextScreenFeed(screen, bytes);
  const std::vector<std::string> lines = TextScreenLines(screen);
  if (lines.size() != static_cast<std::size_t>(TextRows)) return "the grid has not 25 rows";
  for (const std::string& line : lines)
    if (line.size() > static_cast<std::size_t>(TextColumns) * CellBytes) return "a row holds more than 80 cells";
  int row = -1, col = -1;
  bool visible = false;
  TextScreenCursor(screen, row, col, visible);
  // The column may be one past the last cell, the row may not.
  if (row < 0 || row >= TextRows || col < 0 || col > TextColumns) return "the cursor left the grid";
  // The drawing of the grid costs most of a check: one input in eight.
  if (bytes.size() % 8 != 0) return "";
  std::vector<uint8_t> picture;
  RenderTextScreen(screen, TextColumns * 8, TextRows * 8, picture);
  for (uint8_t colour : picture)
    if (colour > 15) return "a text cell drawn outside the sixteen colours";
  return "";
}

}  // namespace plotix::test

namespace plotix::test {

namespace {

// The packets the sender wrote, checked as a receiver would read them: each
// framed, within the agreed length, without a bare control character, with
// the right block check. The data packets, in order and without their
// repeats, decode to `data`; the file header to `name`; `ended` when an
// end of file that keeps the file was sent.
struct SentPackets {
  // When error is set the other fields hold nothing.
  std::string error, name, data;
  bool ended = false;
};

// Starts from an empty result, so that nothing decoded before the fault is handed back.
SentPackets Bad(std::string error) {
  SentPackets s;
  s.error = std::move(error);
  return s;
}

// Packets are found by their mark and whatever lies between them is skipped. The link supplies the
// agreed length, line end and check type.
SentPackets ReadSentPackets(const std::string& line, const kermit::Link& link) {
  using namespace kermit;
  SentPackets out;
  int lastSeq = -1;
  std::string lastData;
  std::size_t i = 0;
  while ((i = line.find(Mark, i)) != std::string::npos) {
    if (i + 2 >= line.size()) return Bad("a packet cut short");
    // The length counts the sequence number, type, data and check. With length 3 and a check of
    // one character the data is empty and the line end stands 5 places after the mark.
    const int len = UnChar(line[i + 1]);
    if (len < 3 || len > MaxPacket) return Bad("a packet of length " + std::to_string(len));
    if (i + 2 + static_cast<std::size_t>(len) >= line.size()) return Bad("a packet cut short");
    const std::string body = line.substr(i + 1, static_cast<std::size_t>(len) + 1);
    const char type = body[2];
    // The S packet opens the exchange, before anything is agreed, so it is held to a carriage
    // return and a check of one character instead of the link's values.
    if (type != 'S' && len > link.maxLength) return Bad("a packet longer than the receiver takes");
    if (line[i + 2 + len] != (type == 'S' ? '\r' : link.eol)) return Bad("a packet without its end of line");
    for (const char c : body)
      if (IsControl(static_cast<unsigned char>(c))) return Bad("a bare control character in a packet");
    const int check = type == 'S' ? 1 : link.checkType;
    // This keeps checkAt at 3 or more, so the data length computed from it cannot wrap.
    if (len < 2 + check) return Bad("a packet too short for its check");
    const std::size_t checkAt = body.size() - static_cast<std::size_t>(check);
    if (BlockCheck(body.substr(0, checkAt), check) != body.substr(checkAt)) return Bad("a packet with a wrong check");
    const int seq = UnChar(body[1]);
    const std::string data = body.substr(3, checkAt - 3);
    if (type == 'F') out.name = DecodeData(data, link.ours);
    if (type == 'Z' && data.empty()) out.ended = true;
    if (type == 'D') {
      // The same number again is a repeat: it must carry the same data, and it is not added a
      // second time.
      if (seq == lastSeq) {
        if (data != lastData) return Bad("a data packet sent again with other data");
      } else {
        // Sequence numbers run modulo 64, so 63 is followed by 0. The first data packet may have
        // any number.
        if (lastSeq >= 0 && seq != ((lastSeq + 1) & 63)) return Bad("a data packet out of order");
        out.data += DecodeData(data, link.ours);
      }
      lastSeq = seq;
      lastData = data;
    }
    // Moves on to the packet's line end, from where the next mark is searched.
    i += 2 + static_cast<std::size_t>(len);
  }
  return out;
}

}  // namespace

// The first byte shapes the file, the second picks the name, and the rest is a sequence of
// operations for the sender. Fewer than two bytes make no case.
std::string CheckKermitInput(const std::string& bytes) {
  using namespace kermit;
  if (bytes.size() < 2) return "";
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  // The length runs from 0 to 555 bytes. A first byte of 18 gives 74 bytes, and byte 5 is then 5 /
  // 4 * 53 + 5 % 3 = 55.
  std::string contents((b0 % 16) * 37u, '\0');
  for (std::size_t i = 0; i < contents.size(); ++i) contents[i] = static_cast<char>((i / (1 + b0 % 5)) * 53 + i % 3);
  const char* const names[] = {"a.48", "~x #&.48", "\x01\x7f\xe9 n"};
  const std::string name = names[static_cast<unsigned char>(bytes[1]) % 3];
  Sender s;
  // The clock is simulated, so timeouts are reached without waiting.
  int64_t now = 0;
  StartSend(s, name, contents, now);
  std::string line = TakeOutput(s);
  for (std::size_t i = 2; i < bytes.size() && s.outcome == Outcome::Running;) {
    // 0xFD cancels, 0xFE and 0xFF let 6000 and 1000 pass, and a lower code feeds the 1 to 48 bytes
    // that follow: code 49 feeds 2. As the last byte of the input it feeds none.
    const auto op = static_cast<unsigned char>(bytes[i++]);
    if (op >= 0xFD) {
      if (op == 0xFD) CancelSend(s);
      else SenderTick(s, now += op == 0xFE ? 6000 : 1000);
    } else {
      const std::size_t n = std::min<std::size_t>(op % 48 + 1, bytes.size() - i);
      SenderReceive(s, std::string_view(bytes).substr(i, n), now);
      i += n;
    }
    line += TakeOutput(s);
  }
  // With no more input the sender must give up by itself within ten steps of 6000.
  for (int ticks = 0; ticks < 10 && s.outcome == Outcome::Running; ++ticks) {
    SenderTick(s, now += 6000);
    line += TakeOutput(s);
  }
  if (s.outcome == Outcome::Running) return "the sender still runs a minute after the last input";
  const SentPackets sent = ReadSentPackets(line, s.link);
  if (!sent.error.empty()) return sent.error;
  // A reported success is held against what the packets really carry; an end without success has
  // to say why.
  if (s.outcome == Outcome::Complete) {
    if (sent.name != name) return "reported sent under another name";
    if (sent.data != contents) return "reported sent, but the data packets hold other bytes";
    if (!sent.ended) return "reported sent without an end of file";
  } else if (s.message.empty()) {
    return "a failure without a message";
  }
  return "";
}

}  // namespace plotix::test
