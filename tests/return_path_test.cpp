// The return path after a NUL key, on which every pending continuation runs
// on the game state of that moment (DEVELOPING.md, "The return path"), and
// the checks of the rules its record keeps.
#include <gtest/gtest.h>

#include <random>
#include <string_view>

#include "game.hpp"
#include "game_state.hpp"
#include "main.hpp"
#include "reference.hpp"
#include "screens.hpp"
#include "scripted_console.hpp"
#include "steps.hpp"

namespace hunchline::testing {
namespace {

const std::string kNul(1, '\0');

// Checks that the transcript ends with `tail` right after `lastScreen`.
void ExpectEnding(const Played& played, const std::string& lastScreen, const std::string& tail) {
  const std::string ending = lastScreen + tail;
  ASSERT_GE(played.transcript.size(), ending.size());
  const std::string_view end =
      std::string_view(played.transcript).substr(played.transcript.size() - ending.size());
  EXPECT_EQ(Mismatch(end, ending), "");
}

// A broken rule stops the game at once, in every build, on the error
// stream, naming the rule and the file and line that check it: here two
// states no run can reach, each given to the game library's own step. Where
// the library is built as the releases are (optimised, NDEBUG; the linux-
// presets' suites), the file is named from the top of the tree, without the
// folder it was built in.
TEST(RulesDeathTest, ABrokenRuleStopsTheGameAndSaysWhich) {
#ifdef NDEBUG
  const std::string from = "^";
#else
  const std::string from = "(^|/)";
#endif
  ScriptedConsole console("5\n");
  Game game{console};
  // A count taken below zero, met by the return path.
  game.pending.winPrompts = std::uint64_t{0} - 1;
  EXPECT_DEATH(ResumeWaitingGame(game),
               from + "src/game\\.cpp:[0-9]+: broken rule: CountersHold\\(pending\\)\n");
  // The waiting settings menus' count wrapped to 255 by a pop too many, met
  // by the next setting.
  game.pending = {};
  game.pending.settingCount = 255;
  EXPECT_DEATH(AskMaxGuesses(game),
               from + "src/main\\.cpp:[0-9]+: broken rule: WaitingSettingsHold\\(pending\\)\n");
}

// The rules those checks hold PendingReturns to, each told a state that
// keeps it from one that breaks it.
TEST(ReturnPathRules, TellAStateThatHoldsFromOneThatBreaks) {
  constexpr std::uint64_t kWrapped = std::uint64_t{0} - 1;  // a counter taken below zero
  constexpr std::uint64_t kMost = (std::uint64_t{1} << 63U) - 1;
  const auto counters = [](std::uint64_t wins, std::uint64_t tooLarge) {
    PendingReturns pending;
    pending.winPrompts = wins;
    pending.tooLargeJudgements = tooLarge;
    return pending;
  };
  EXPECT_TRUE(CountersHold(counters(0, 0)));
  EXPECT_TRUE(CountersHold(counters(kMost, kMost)));
  EXPECT_FALSE(CountersHold(counters(kMost + 1, 0)));
  EXPECT_FALSE(CountersHold(counters(0, kMost + 1)));
  EXPECT_FALSE(CountersHold(counters(kWrapped, 0)));
  EXPECT_FALSE(GameContinuationsPending(counters(0, 0)));
  EXPECT_TRUE(GameContinuationsPending(counters(1, 0)));
  EXPECT_TRUE(GameContinuationsPending(counters(0, 1)));

  struct Waiting {
    std::uint8_t count;
    Setting inner, outer;
    bool holds;
  };
  const Setting number = Setting::MaxNumber;
  const Setting guesses = Setting::MaxGuesses;
  for (const Waiting w : {Waiting{0, number, number, true}, Waiting{1, guesses, guesses, true},
                          Waiting{2, number, guesses, true}, Waiting{2, guesses, guesses, false},
                          Waiting{3, number, guesses, false}}) {
    PendingReturns pending;
    pending.settingCount = w.count;
    pending.settings = {w.inner, w.outer};
    EXPECT_EQ(WaitingSettingsHold(pending), w.holds) << int{w.count};
  }
}

TEST(ReturnPath, AfterAWinPrintsNothingMore) {
  const int s = SecretFor(100);
  const std::string game = Guess(1000) + Guess(0) + Guess(s);
  const Played played = Play("\n1\n" + Repeat(game + "y", 5) + game + kNul + "garbage");
  ExpectEnding(played, Win(3), "");
  EXPECT_EQ(Count(played.transcript, Win(3)), 6U);
}

TEST(ReturnPath, AfterAGameOverRejudgesTheLastGuess) {
  const int s = SecretFor(100);
  const std::string winAfterTooLarge = Guess(1000) + Guess(s) + "y";  // two continuations
  const std::string lost = Guess(1000) + Repeat(Guess(0), 9);         // one continuation
  // Too small last: every routine left after "too large" or at a win prompt
  // says "too small" again and finds the budget spent.
  ExpectEnding(Play("\n1\n" + winAfterTooLarge + lost + kNul), GameOver(10),
               Repeat(TooSmall() + GameOver(10), 3));
  // Too large last: only those left at a win prompt say something.
  const std::string lostHigh = Repeat(Guess(0), 9) + Guess(1000);
  ExpectEnding(Play("\n1\n" + Repeat(winAfterTooLarge, 2) + lostHigh + kNul), GameOver(10),
               Repeat(TooLarge() + GameOver(10), 2));
}

TEST(ReturnPath, AsksAgainForSettingsStillOutOfRangeInnermostFirst) {
  const std::string start = "\n2\n";
  // Max guesses set below range, then max number: the max-number prompt
  // comes back first, each time until a value in range is typed.
  const std::string guessesThenNumber = MaxNumberPrompt() + MaxNumberSet(0) + SettingsMenu() +
                                        MaxNumberPrompt() + MaxNumberSet(5) + SettingsMenu() +
                                        MaxGuessesPrompt() + MaxGuessesSet(0) + SettingsMenu() +
                                        MaxGuessesPrompt() + MaxGuessesSet(3) + SettingsMenu();
  ExpectEnding(Play(start + "2\n-4\n1\n1\n" + kNul + "0 5 0 3 ignored"),
               MaxNumberSet(1) + SettingsMenu(), guessesThenNumber);
  const std::string numberThenGuesses = MaxGuessesPrompt() + MaxGuessesSet(2) + SettingsMenu() +
                                        MaxNumberPrompt() + MaxNumberSet(9) + SettingsMenu();
  ExpectEnding(Play(start + "1\n1\n2\n0\n" + kNul + "2 9"), MaxGuessesSet(0) + SettingsMenu(),
               numberThenGuesses);
  // A value set in range is not asked for again, even when an outer menu
  // is still waiting after the same setting.
  ExpectEnding(Play(start + "1\n1\n1\n7\n2\n0\n" + kNul + "4"), MaxGuessesSet(0) + SettingsMenu(),
               MaxGuessesPrompt() + MaxGuessesSet(4) + SettingsMenu());
}

TEST(ReturnPath, GoesOnThroughTheSettingsBelowAGame) {
  // Max number 1 makes the secret 1; the game's routines come back first.
  ExpectEnding(Play("\n2\n1\n1\n3\n5\n1\n" + kNul + "1 7"), Win(2),
               MaxNumberPrompt() + MaxNumberSet(1) + SettingsMenu() + MaxNumberPrompt() +
                   MaxNumberSet(7) + SettingsMenu());
  // Both limits out of range through two games: the return path asks for the
  // one set last first, even after games were played with them.
  ExpectEnding(Play("\n2\n2\n-1\n1\n1\n3\n0\n1\ny1\n" + kNul + "2 2"), Win(1),
               MaxNumberPrompt() + MaxNumberSet(2) + SettingsMenu() + MaxGuessesPrompt() +
                   MaxGuessesSet(2) + SettingsMenu());
}

struct OrderCase {
  const char* name;
  std::string input;
  std::string transcript;
};
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.name;
}

// The order of the return path, in whole transcripts. A max number of 1 makes
// every secret 1 (the generator's value modulo 1, plus 1).
std::vector<OrderCase> OrderCases() {
  const std::string toSettings = Welcome() + MainMenu() + SettingsMenu();
  return {
      // Max number 1, still waiting below the games, and a budget of two.
      // Game one: too large, then won and played again; game two: too small
      // twice, so both routines left waiting in game one say "too small"
      // again and find the budget spent. Only then is the max number asked
      // for again, and only then is the 7 read.
      {"GamesComeBackBeforeTheSettingsBelowThem",
       "\n2\n1\n1\n2\n2\n3\n5\n1\ny0\n0\n" + kNul + "7\n",
       toSettings + MaxNumberPrompt() + MaxNumberSet(1) + SettingsMenu() + MaxGuessesPrompt() +
           MaxGuessesSet(2) + SettingsMenu() + GameStart(1) + TooLarge() + NextGuess() + Win(2) +
           GameStart(1) + TooSmall() + NextGuess() + TooSmall() + GameOver(2) +
           Repeat(TooSmall() + GameOver(2), 2) + MaxNumberPrompt() + MaxNumberSet(7) +
           SettingsMenu()},
      // Max number, max guesses, then max number again, all out of range:
      // the menu that asked for the max number last is the innermost, so
      // the max number comes back first, before the max guesses set between.
      {"ASettingSetAgainComesBackBeforeTheOneSetBetween",
       "\n2\n1\n1\n2\n0\n1\n-3\n" + kNul + "4\n2\n",
       toSettings + MaxNumberPrompt() + MaxNumberSet(1) + SettingsMenu() + MaxGuessesPrompt() +
           MaxGuessesSet(0) + SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(-3) +
           SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(4) + SettingsMenu() +
           MaxGuessesPrompt() + MaxGuessesSet(2) + SettingsMenu()},
  };
}

class ReturnPathOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ReturnPathOrder, ShowsTheWholeRunInThatOrder) {
  EXPECT_EQ(Mismatch(Play(GetParam().input).transcript, GetParam().transcript), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ReturnPathOrder, ::testing::ValuesIn(OrderCases()),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                           return std::string(info.param.name);
                         });

// A run of `games` games with a budget of three, each won or lost at random,
// ending with a game lost on a guess too small or too large and a NUL. It
// keeps count of the continuations that the return path will make print.
struct MixedRun {
  std::string input = "\n2\n2\n3\n3\n";
  std::uint64_t winPrompts = 0;
  std::uint64_t tooLarge = 0;
};

MixedRun MakeMixedRun(int games, bool lastTooSmall, unsigned seed) {
  const int s = SecretFor(100);
  std::mt19937 random(seed);
  MixedRun run;
  auto wrong = [&](bool high) {
    run.input += high ? "1000 " : "0 ";
    if (high) ++run.tooLarge;
  };
  for (int game = 0; game < games; ++game) {
    const int wrongGuesses = static_cast<int>(random() % 4);  // 3 means lost
    for (int i = 0; i < wrongGuesses; ++i) wrong(random() % 2 == 0);
    if (wrongGuesses < 3) {
      run.input += Guess(s);
      ++run.winPrompts;
    }
    run.input += "y";
  }
  wrong(false);
  wrong(false);
  wrong(!lastTooSmall);
  run.input += kNul;
  return run;
}

TEST(ReturnPath, RejudgesOncePerWaitingRoutineAfterManyMixedGames) {
  for (const int games : {300, 200'000}) {
    for (const bool lastTooSmall : {true, false}) {
      const MixedRun run = MakeMixedRun(games, lastTooSmall, 7U);
      const Played played = Play(run.input);
      const std::string tail = lastTooSmall
                                   ? Repeat(TooSmall() + GameOver(3), run.winPrompts + run.tooLarge)
                                   : Repeat(TooLarge() + GameOver(3), run.winPrompts);
      ExpectEnding(played, GameOver(3), tail);
      EXPECT_EQ(Count(played.transcript, GameStart(100)), static_cast<std::size_t>(games) + 1);
      if (games <= 300) {
        ScriptedConsole reference(run.input);
        reference::Run(reference);
        EXPECT_EQ(Mismatch(played.transcript, reference.transcript), "");
      }
    }
  }
}

TEST(ReturnPath, SettingsAndGamesAtModerateDepthAgreeWithTheLiteralRendering) {
  // Hundreds of settings below hundreds of games, then a NUL, then answers
  // for the prompts the return path asks again. Both limits stay out of range
  // to the end, the budget set last, so its prompt comes back first.
  std::string input = "\n2\n";
  for (int i = 0; i < 300; ++i) input += i % 3 == 0 ? "1 1 " : "2 0 ";
  input += "2 -1 3 ";
  for (int game = 0; game < 300; ++game) input += game % 2 == 0 ? "0 1 y" : "1 y";
  input += "5 1 " + kNul + "0 3 1 7";
  const Played engine = Play(input);
  ScriptedConsole literal(input);
  reference::Run(literal);
  EXPECT_EQ(Mismatch(engine.transcript, literal.transcript), "");
  ExpectEnding(engine, Win(2),
               MaxGuessesPrompt() + MaxGuessesSet(0) + SettingsMenu() + MaxGuessesPrompt() +
                   MaxGuessesSet(3) + SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(1) +
                   SettingsMenu() + MaxNumberPrompt() + MaxNumberSet(7) + SettingsMenu());
}

// Random scripts over the keys and tokens that matter, played by the engine
// and by the literal recursive rendering: the transcripts must agree byte
// for byte, the return path included.
TEST(ReturnPath, AgreesWithTheLiteralRenderingOnGeneratedScripts) {
  const std::vector<std::string> pieces = {
      "\n", "\n", " ", "1", "1", "2", "2", "3", "3", "y", "y", "Y", "n", "x", kNul, kNul, "0", "-1",
      "-4", "abc", "5", "50", "yes", "9999", "2147483648", "\t",
      // whole settings entries, so that small limits are common
      "1 1 ", "1 3 ", "2 0 ", "2 1 ", "3 1 "};
  std::mt19937 random(20261222U);
  int rejudged = 0;
  int reprompted = 0;
  for (int script = 0; script < 3000; ++script) {
    // Start at the settings most of the time, so that small limits make
    // wins and game overs likely.
    std::string input = random() % 4 == 0 ? "\n1\n" : "\n2\n";
    const auto length = 5 + random() % 80;
    for (unsigned i = 0; i < length; ++i) input += pieces[random() % pieces.size()];
    const Played engine = Play(input);
    ScriptedConsole literal(input);
    reference::Run(literal);
    ASSERT_EQ(Mismatch(engine.transcript, literal.transcript), "") << "script " << script;
    // Only the return path follows a play-again prompt with these screens.
    const auto after = [&](const std::string& screen) {
      return Count(engine.transcript, std::string(text::kPlayAgain) + screen) > 0;
    };
    rejudged += after(TooLarge()) || after(TooSmall()) ? 1 : 0;
    reprompted += after(MaxNumberPrompt()) || after(MaxGuessesPrompt()) ? 1 : 0;
  }
  // The generated scripts must actually reach the interesting ways back.
  EXPECT_GT(rejudged, 20);
  EXPECT_GT(reprompted, 20);
}

}  // namespace
}  // namespace hunchline::testing
