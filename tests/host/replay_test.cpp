/*
 * Checks both directions of the replay script: lines parsed into key, move and click events, and
 * events formatted back into lines. Good lines go through one helper, while bad ones go straight
 * to the parser so that its message can be checked. The format test sends each event through the
 * formatter and then the parser and expects the same event back. The last test takes the UTF-8
 * reader by itself.
 */
#include "host/replay.h"

#include <gtest/gtest.h>

namespace plotix {
namespace {

// A failed parse is recorded but does not stop the test, so callers check the size or use at()
// before they read an event by index.
Replay Parse(const std::string& script) {
  Replay r;
  std::string error;
  EXPECT_TRUE(ParseReplay(script, r, error)) << script << " -> " << error;
  return r;
}

TEST(ReplayParse, KeyLinesGiveTheKeyboardBytes) {
  // Extended keys give 0 and then a scan code. One blank after the word key separates, so a second
  // one is the space key, yet blanks after a character are dropped. A # here is the key itself,
  // not a comment.
  const struct {
    const char* line;
    std::vector<int> bytes;
  } cases[] = {
      {"key a", {'a'}},
      {"key  ", {' '}},
      {"key a  ", {'a'}},
      {"key #", {'#'}},
      {"key \xC3\xA9", {233}},
      {"key Enter", {13}},
      {"key Backspace", {8}},
      {"key Escape", {27}},
      {"key Tab", {9}},
      {"key Up", {0, 72}},
      {"key Down", {0, 80}},
      {"key Left", {0, 75}},
      {"key Right", {0, 77}},
      {"key F1", {0, 59}},
      {"key F10", {0, 68}},
      {"key Home", {0, 71}},
      {"key End", {0, 79}},
      {"key PgUp", {0, 73}},
      {"key PgDn", {0, 81}},
      {"key Ins", {0, 82}},
      {"key Del", {0, 83}},
      {"key Ctrl-A", {1}},
      {"key Ctrl-Z", {26}},
      {"key Enter\r", {13}},
      {"  key q", {'q'}},
      {"key \xE2\x82\xAC", {'?'}},  // no byte for the euro sign, as typed
      // the calculator's characters and their look-alikes; C1 controls are none
      {"key π", {135}},
      {"key ▒", {127}},
      {"key x\u0304", {129}},
      {"key ∑", {133}},
      {"key \u2126", {157}},
      {"key μ", {181}},
      {"key \u0085", {'?'}},
  };
  for (const auto& c : cases) {
    const Replay r = Parse(c.line);
    ASSERT_EQ(r.events.size(), 1u) << c.line;
    EXPECT_EQ(r.events[0].kind, ReplayEvent::Key) << c.line;
    EXPECT_EQ(r.events[0].bytes, c.bytes) << c.line;
  }
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(Parse("key F" + std::to_string(i)).events.at(0).bytes, (std::vector<int>{0, 58 + i}));
}

TEST(ReplayParse, TextMouseCommentsAndBlankLines) {
  const Replay r = Parse(
      "# a comment\n"
      "\n"
      "   \n"
      "text ab c\n"
      "text\n"
      "move -3 7\n"
      "click left\n"
      "click right 4\r\n"
      "  # indented comment\n");
  // Four characters, one move and two clicks make seven; the comments, the blank lines and the
  // bare text line add nothing.
  ASSERT_EQ(r.events.size(), 7u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r.events[i].bytes, std::vector<int>{"ab c"[i]});
  // x and the combining macron U+0304 make one code, 129, and the lone byte E9 before the line end
  // counts as a character of its own.
  const Replay typed = Parse("text π∑x\u0304€\xE9\n");
  std::vector<int> codes;
  for (const auto& e : typed.events) codes.push_back(e.bytes.at(0));
  EXPECT_EQ(codes, (std::vector<int>{135, 133, 129, '?', 0xE9}));
  EXPECT_EQ(r.events[4].kind, ReplayEvent::Move);
  EXPECT_EQ(r.events[4].dx, -3);
  EXPECT_EQ(r.events[4].dy, 7);
  EXPECT_EQ(r.events[5].kind, ReplayEvent::Click);
  EXPECT_EQ(r.events[5].button, 0);
  EXPECT_EQ(r.events[5].count, 1);
  EXPECT_EQ(r.events[6].button, 1);
  EXPECT_EQ(r.events[6].count, 4);
}

TEST(ReplayParse, BadLinesNameTheirLine) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"key", "line 1:"},          {"key a\nkey Bogus", "line 2:"}, {"\n\nkey ab", "line 3:"},
      {"press a", "line 1:"},      {"move 1", "line 1:"},           {"move 1 2 3", "line 1:"},
      {"move x 2", "line 1:"},     {"move 40000 0", "line 1:"},     {"click middle", "line 1:"},
      {"click left 0", "line 1:"}, {"click left two", "line 1:"},   {"click", "line 1:"},
      {"Key a", "line 1:"},
  };
  for (const auto& c : cases) {
    Replay r;
    std::string error;
    EXPECT_FALSE(ParseReplay(c.script, r, error)) << c.script;
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // rest of the message free.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << " -> " << error;
  }
}

TEST(ReplayParse, FileErrorsNameFileAndLine) {
  Replay r;
  std::string error;
  EXPECT_FALSE(ParseReplayFile("no-such-dir/none.txt", r, error));
  EXPECT_EQ(error, "no-such-dir/none.txt: cannot read");
}

TEST(ReplayFormat, EveryEventRoundTrips) {
  std::vector<ReplayEvent> events;
  // Zero is left out because it leads the two-byte keys below.
  for (int b = 1; b < 256; ++b) {
    ReplayEvent e;
    e.bytes = {b};
    events.push_back(e);
  }
  for (int scan : {59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 71, 72, 73, 75, 77, 79, 80, 81, 82, 83}) {
    ReplayEvent e;
    e.bytes = {0, scan};
    events.push_back(e);
  }
  ReplayEvent move;
  move.kind = ReplayEvent::Move;
  move.dx = -32768;
  move.dy = 5;
  events.push_back(move);
  ReplayEvent click;
  click.kind = ReplayEvent::Click;
  click.button = 1;
  click.count = 3;
  events.push_back(click);
  click.button = 0;
  click.count = 1;
  events.push_back(click);

  // The fields are compared whatever the kind, so those a kind does not use must come back at
  // their defaults.
  for (const auto& e : events) {
    const std::string line = FormatReplayEvent(e);
    Replay r;
    std::string error;
    ASSERT_TRUE(ParseReplay(line, r, error)) << line << " -> " << error;
    ASSERT_EQ(r.events.size(), 1u) << line;
    EXPECT_EQ(r.events[0].kind, e.kind) << line;
    EXPECT_EQ(r.events[0].bytes, e.bytes) << line;
    EXPECT_EQ(r.events[0].dx, e.dx) << line;
    EXPECT_EQ(r.events[0].dy, e.dy) << line;
    EXPECT_EQ(r.events[0].button, e.button) << line;
    EXPECT_EQ(r.events[0].count, e.count) << line;
  }
  // The calculator's characters come out as themselves.
  ReplayEvent pi;
  pi.bytes = {135};
  EXPECT_EQ(FormatReplayEvent(pi), "key π");
  pi.bytes = {129};
  EXPECT_EQ(FormatReplayEvent(pi), "key x\u0304");
  // Control bytes come out as names, never as raw line breaks.
  ReplayEvent lf;
  lf.bytes = {10};
  EXPECT_EQ(FormatReplayEvent(lf), "key Ctrl-J");
  ReplayEvent cr;
  // 13 is also Ctrl-M, but the key's own name is the one written.
  cr.bytes = {13};
  EXPECT_EQ(FormatReplayEvent(cr), "key Enter");
}

TEST(ReplayUtf8, InvalidBytesStandForThemselves) {
  // A byte that starts no valid sequence comes out as its own value and reading goes on at the
  // next, so a surrogate's three bytes give three values.
  const struct {
    std::string text;
    std::vector<unsigned> cps;
  } cases[] = {
      {"a\xC3\xA9", {'a', 0xE9}}, {"\xE9z", {0xE9, 'z'}},                // a lone Latin-1 byte
      {"\xC3", {0xC3}},                                                  // cut short at the end
      {"\xC0\x80", {0xC0, 0x80}},                                        // overlong
      {"\xE2\x82\xAC", {0x20AC}}, {"\xED\xA0\x80", {0xED, 0xA0, 0x80}},  // surrogate
  };
  for (const auto& c : cases) {
    std::vector<unsigned> got;
    // NextCodePoint moves i on itself, so the loop has no step and ends only because each call
    // advances.
    for (std::size_t i = 0; i < c.text.size();) got.push_back(NextCodePoint(c.text, i));
    EXPECT_EQ(got, c.cps) << c.text;
  }
}

}  // namespace
}  // namespace plotix
