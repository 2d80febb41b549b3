// Text that reaches a drawing file, end to end in the real executable: a
// note line of any length read back, the note prompt's refusals, and a
// typed character that has no single byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/harness.h"
#include "support/script.h"

namespace plotix {
namespace {

using test::Erase;
using test::RunPlotix;
using test::RunSetup;
using test::Typed;

const std::string& Header = test::FileHeader;
const std::string& End = test::FileEnd;
const std::string& Quit = test::QuitYes;

TEST(TypedText, NoteLineOf2000CharactersKeepsItsFirst180) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += static_cast<char>('a' + i % 26);
  RunSetup s;
  s.files["in.48"] = Header + "PICT { #10 #20 } \"" + text + "\" 2 \\->GROB REPL\r\n{ #3 #4 } PIXON\r\n" + End;
  s.script = "key g\n" + Typed("in.48") + "key s\n" + Erase(5) + Typed("out.48") + Quit;
  auto r = RunPlotix(s);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.File("out.48"),
            Header + "PICT { #10 #20 } \"" + text.substr(0, 180) + "\" 2 \\->GROB REPL\r\n{ #3 #4 } PIXON\r\n" + End);
}

TEST(TypedText, NotePromptRefusesQuoteAndBackslashTakesEscapeAndTab) {
  RunSetup s;
  // Add Note at the cursor; the size prompt offers 1.
  s.script = "key n\nkey Enter\ntext a\\b\"c\nkey Escape\nkey Tab\nkey Ctrl-A\n" + Typed("d") + "key Enter\nkey s\n" +
             Typed("out.48") + Quit;
  auto r = RunPlotix(s);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string saved = r.File("out.48");
  EXPECT_NE(saved.find(" \"abc\x1b\t\x01"
                       "d\" 1 \\->GROB REPL\r\n"),
            std::string::npos)
      << testing::PrintToString(saved);
}

// Escape, Tab, the Ctrl keys and Delete are not taken at the file-name
// prompts, and the prompt shows what it showed before them.
TEST(TypedText, FileNamePromptsRefuseControlCharacters) {
  const std::string controls = "key Escape\nkey Escape\nkey Tab\nkey Ctrl-A\nkey Ctrl-Z\ntext \x7f\n";
  RunSetup s;
  s.script = "key d\nkey Enter\nkey s\ntext p\n" + controls + "text .48\nkey Enter\n" +                  // Save
             "key g\n" + Erase(4) + "text p\n" + controls + "text .48\nkey Enter\nkey y\nkey Enter\n" +  // Get
             "key t\n" + Erase(4) + "text p\n" + controls + "text .48\nkey Enter\n" + Quit;              // To48
  auto r = RunPlotix(s);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.File("p.48"), Header + "{ #66 #33 } PIXON\r\n" + End);
  const std::vector<std::string> shown = test::Messages(r.trace);
  // "p_" once typed and again for each of the six refused keys; at Get and
  // To48 once more on the way, while the offered "p.48" is erased.
  const std::pair<const char*, int> prompts[] = {
      {"Save File Name? ", 7}, {"Get File Name? ", 8}, {"Download File Name? ", 8}};
  for (const auto& [prompt, times] : prompts)
    EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string(prompt) + "p_"), times) << prompt;
  for (const char* message : {"Save Complete", "Download Complete"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), message), shown.end()) << message;
}

TEST(TypedText, CharacterWithoutAByteArrivesAsQuestionMark) {
  RunSetup s;
  s.files["plan.48"] = "the old drawing";
  s.script = "key d\nkey Enter\nkey s\n" + Typed("plan\xE2\x82\xAC.48") + Quit;
  auto r = RunPlotix(s);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.File("plan.48"), "the old drawing");
  EXPECT_EQ(r.File("plan?.48"), Header + "{ #66 #33 } PIXON\r\n" + End);
}

}  // namespace
}  // namespace plotix
