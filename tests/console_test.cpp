// When output reaches the screen: before every read that has to wait, and
// in large blocks otherwise.
#include <gtest/gtest.h>

#include "screens.hpp"
#include "scripted_console.hpp"
#include "steps.hpp"

namespace hunchline::testing {
namespace {

TEST(Console, ShowsEachScreenBeforeWaitingForThePlayer) {
  // One line per read, as a console delivers input; kWait marks each read
  // that had to wait, so whatever precedes it was on screen by then.
  const std::string secret = std::to_string(SecretFor(100));
  const std::string wait(kWait);
  ScriptedConsole console("\n1\n0 1000\n" + secret + "\nn\n", Feed::Lines);
  hunchline::Run(console);
  EXPECT_EQ(console.transcript, Welcome() + wait + MainMenu() + wait + GameStart(100) + wait +
                                    TooSmall() + NextGuess() + TooLarge() + NextGuess() + wait +
                                    Win(3) + wait);
}

TEST(Console, WritesABufferedScriptInLargeBlocks) {
  // A thousand games, each lost at once, with all input available at once.
  std::string input = "\n2\n2\n1\n3\n";
  for (int game = 0; game < 1000; ++game) input += "0\ny\n";
  ScriptedConsole console(input + "0\nn\n");
  hunchline::Run(console);
  EXPECT_EQ(Count(console.transcript, GameOver(1)), 1001U);
  EXPECT_LE(console.rawWrites, 8);
}

TEST(Console, FlushesOnlyWhatNoLongerFitsAndWritesAHugeTextAtOnce) {
  ScriptedConsole console("");
  const std::string head(100, 'a');
  const std::string rest(65536 - head.size(), 'b');  // fills the buffer exactly
  const std::string huge(70000, 'c');                // larger than the whole buffer
  for (const std::string& text : {head, rest, huge}) console.Put(text);
  EXPECT_TRUE(console.Finish());
  EXPECT_EQ(console.transcript, head + rest + huge);
  EXPECT_EQ(console.rawWrites, 2);  // the full buffer, then the huge text itself
  // Either write lost is output lost.
  for (const std::string& text : {head, huge}) {
    ScriptedConsole full("");
    full.writesFail = true;
    full.Put(text);
    EXPECT_FALSE(full.Finish()) << text.size() << " bytes";
  }
}

}  // namespace
}  // namespace hunchline::testing
