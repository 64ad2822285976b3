// Every quotation of a screen's text in the files git tracks, found by
// searching each for each text of screens.hpp as `git grep -F` would, and
// counted: a text changed in some places and not in others is quoted fewer
// times than recorded here, and the report names each place that still
// holds it, then the lines nearest to it that do not. A text's first
// sentence quoted alone (the exclamation of a judgement) is a quotation of
// the text. The
// game's texts and screens.hpp's are held alike by every test that
// compares a transcript; this holds the rest (the help, the manual page)
// to them.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "screens.hpp"

#ifndef HUNCHLINE_SOURCE_DIR
#error "HUNCHLINE_SOURCE_DIR must name the source tree"
#endif

extern char** environ;

namespace hunchline::testing {
namespace {

namespace fs = std::filesystem;

// A text and the number of times the tree quotes it, screens.hpp's own
// spelling included. A quotation is the text without the blanks at its
// ends, or its first sentence, on one line. When a quotation is added or
// removed on purpose, its count changes here.
struct Quoted {
  std::string_view name;
  std::string_view text;
  int times;
};

// Every text of screens.hpp but kBudgetCount, a single common word after a
// number that a search would find all over the tree.
const std::vector<Quoted>& Record() {
  static const std::vector<Quoted> kRecord = {
      {"kWelcome", text::kWelcome, 2},
      {"kPressEnter", text::kPressEnter, 2},
      {"kMainMenu", text::kMainMenu, 2},
      {"kMainMenuHint", text::kMainMenuHint, 2},
      {"kMainMenuItems", text::kMainMenuItems, 2},
      {"kSettings", text::kSettings, 2},
      {"kSettingsHint", text::kSettingsHint, 2},
      {"kSettingsItems", text::kSettingsItems, 2},
      {"kMaxNumberPrompt", text::kMaxNumberPrompt, 2},
      {"kMaxNumberSet", text::kMaxNumberSet, 3},
      {"kMaxGuessesPrompt", text::kMaxGuessesPrompt, 2},
      {"kMaxGuessesSet", text::kMaxGuessesSet, 3},
      {"kRange", text::kRange, 3},
      {"kGuessPrompt", text::kGuessPrompt, 3},
      {"kTooLarge", text::kTooLarge, 4},
      {"kTooSmall", text::kTooSmall, 5},
      {"kWin", text::kWin, 2},
      {"kWinCount", text::kWinCount, 2},
      {"kGameOver", text::kGameOver, 2},
      {"kBudget", text::kBudget, 2},
      {"kPlayAgain", text::kPlayAgain, 6},
  };
  return kRecord;
}

std::string Trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  const std::size_t end = text.find_last_not_of(" \t");
  return begin == std::string_view::npos ? "" : std::string(text.substr(begin, end + 1 - begin));
}

// A file of the tree, its text and where each line begins.
struct File {
  std::string name;  // from the top of the tree
  std::string text;
  std::vector<std::size_t> lineStarts;

  std::size_t LineOf(std::size_t offset) const {
    return static_cast<std::size_t>(std::upper_bound(lineStarts.begin(), lineStarts.end(), offset) -
                                    lineStarts.begin());
  }
  std::string_view Line(std::size_t number) const {  // from 1
    const std::size_t begin = lineStarts[number - 1];
    const std::size_t end = number < lineStarts.size() ? lineStarts[number] - 1 : text.size();
    return std::string_view(text).substr(begin, end - begin);
  }
};

// What git writes on standard output for `arguments`, run in the tree
// without a shell, whatever the tree's path holds; none where it fails.
std::optional<std::string> Git(std::vector<std::string> arguments) {
  std::array<int, 2> ends{};
  if (pipe(ends.data()) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, ends[0]);
  arguments.insert(arguments.begin(), {"git", "-C", HUNCHLINE_SOURCE_DIR});
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const bool started = posix_spawnp(&pid, "git", &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);
  std::string out;
  std::array<char, 4096> chunk{};
  for (ssize_t got = 0; (got = read(ends[0], chunk.data(), chunk.size())) > 0;) {
    out.append(chunk.data(), static_cast<std::size_t>(got));
  }
  close(ends[0]);
  int status = 0;
  if (!started || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    return std::nullopt;
  }
  return out;
}

// The files git tracks, from the top of the tree.
std::vector<std::string> TrackedFiles() {
  std::vector<std::string> names;
  std::istringstream in(Git({"ls-files", "-z"}).value_or(""));
  for (std::string name; std::getline(in, name, '\0');) names.push_back(name);
  return names;
}

// Each text of screens.hpp as the last commit spells it, by name; none
// where there is no commit to read.
std::map<std::string, std::string> CommittedTexts() {
  std::map<std::string, std::string> texts;
  const std::string header = Git({"show", "HEAD:tests/screens.hpp"}).value_or("");
  const std::regex text(R"re(string_view (k\w+) =\s*"([^"]*)";)re");
  for (std::sregex_iterator at(header.begin(), header.end(), text), end; at != end; ++at) {
    texts[(*at)[1]] = (*at)[2];
  }
  return texts;
}

// Every text file git tracks (a file holding a NUL byte is not one), as the
// work tree holds it, in name order.
std::vector<File> TreeFiles() {
  const fs::path top = fs::path(HUNCHLINE_SOURCE_DIR);
  std::vector<File> files;
  for (const std::string& name : TrackedFiles()) {
    std::ifstream in(top / name, std::ios::binary);
    if (!in) continue;  // removed from the work tree, not yet from git
    std::stringstream content;
    content << in.rdbuf();
    File file{name, content.str(), {0}};
    if (file.text.find('\0') != std::string::npos) continue;
    for (std::size_t at = file.text.find('\n'); at != std::string::npos;
         at = file.text.find('\n', at + 1)) {
      file.lineStarts.push_back(at + 1);
    }
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(),
            [](const File& a, const File& b) { return a.name < b.name; });
  return files;
}

// Where the tree quotes one text.
struct Found {
  std::vector<std::string> places;                         // FILE:LINE, one for each quotation
  std::vector<std::pair<const File*, std::size_t>> lines;  // the lines that hold one
};

// What a quotation of a text may be: the text without the blanks at its
// ends, or its first sentence alone where it has more than one.
std::vector<std::string> Forms(std::string_view text) {
  const std::string whole = Trimmed(text);
  std::vector<std::string> forms{whole};
  const std::size_t end = whole.find_first_of("!?");
  if (end != std::string::npos && end + 1 < whole.size() && whole[end + 1] == ' ') {
    forms.push_back(whole.substr(0, end + 1));
  }
  return forms;
}

struct Span {
  std::size_t text;  // its index in the texts searched for
  std::size_t begin, end;
};

// Each quotation of each of `texts` (but those empty) in `file`, in any of its forms; one
// that lies inside a quotation of a longer text (the settings menu's title
// inside the main menu's items) is that text's, not its own.
std::vector<Span> Quotations(const File& file, const std::vector<std::string>& texts) {
  std::vector<Span> all;
  for (std::size_t t = 0; t < texts.size(); ++t) {
    if (texts[t].empty()) continue;  // none to search for
    for (const std::string& form : Forms(texts[t])) {
      for (std::size_t at = file.text.find(form); at != std::string::npos;
           at = file.text.find(form, at + 1)) {
        all.push_back({t, at, at + form.size()});
      }
    }
  }
  std::vector<Span> own;
  std::copy_if(all.begin(), all.end(), std::back_inserter(own), [&](const Span& s) {
    return std::none_of(all.begin(), all.end(), [&](const Span& o) {
      return o.end - o.begin > s.end - s.begin && o.begin <= s.begin && s.end <= o.end;
    });
  });
  return own;
}

// Where the files quote each of `texts`.
std::vector<Found> Search(const std::vector<File>& files, const std::vector<std::string>& texts) {
  std::vector<Found> found(texts.size());
  for (const File& file : files) {
    for (const Span& span : Quotations(file, texts)) {
      const std::size_t line = file.LineOf(span.begin);
      found[span.text].places.push_back(file.name + ":" + std::to_string(line));
      if (found[span.text].lines.empty() ||
          found[span.text].lines.back() != std::pair{&file, line}) {
        found[span.text].lines.emplace_back(&file, line);
      }
    }
  }
  return found;
}

// The edit distance from `text` to the closest part of `line`: how many
// characters to insert, delete or change to find it there.
std::size_t DistanceInLine(std::string_view text, std::string_view line) {
  std::vector<std::size_t> column(text.size() + 1);
  std::iota(column.begin(), column.end(), 0);
  std::size_t best = column.back();
  for (const char c : line) {
    std::size_t diagonal = column[0];
    column[0] = 0;  // the part may begin anywhere
    for (std::size_t i = 1; i <= text.size(); ++i) {
      const std::size_t left = column[i];
      column[i] = std::min({left + 1, column[i - 1] + 1, diagonal + (text[i - 1] == c ? 0 : 1)});
      diagonal = left;
    }
    best = std::min(best, column.back());
  }
  return best;
}

// The lines nearest to `text` that do not quote it, as many as it lacks
// (more where several are as near), each only where it resembles the text.
std::string Nearest(const std::string& text, const std::vector<File>& files, const Found& found,
                    std::size_t lacking) {
  std::vector<std::pair<std::size_t, std::string>> near;  // distance, FILE:LINE: line
  for (const File& file : files) {
    for (std::size_t number = 1; number <= file.lineStarts.size(); ++number) {
      if (std::find(found.lines.begin(), found.lines.end(), std::pair{&file, number}) !=
          found.lines.end()) {
        continue;
      }
      const std::string_view line = file.Line(number);
      const std::size_t distance = DistanceInLine(text, line);
      if (distance <= text.size() / 4) {
        near.emplace_back(distance,
                          file.name + ":" + std::to_string(number) + ": " + std::string(line));
      }
    }
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::string report;
  for (std::size_t i = 0; i < near.size(); ++i) {
    if (i >= lacking && near[i].first > near[lacking - 1].first) break;
    report += "    " + near[i].second + "\n";
  }
  return report;
}

TEST(ScreenTexts, AreQuotedInTheTreeAsOftenAsRecorded) {
  const std::vector<File> files = TreeFiles();
  if (files.empty()) GTEST_SKIP() << "git lists no file in " << HUNCHLINE_SOURCE_DIR;
  std::vector<std::string> texts;
  for (const Quoted& quoted : Record()) texts.push_back(Trimmed(quoted.text));
  const std::vector<Found> found = Search(files, texts);
  // A text changed since the last commit: every place that still quotes it
  // as it was.
  const std::map<std::string, std::string> committed = CommittedTexts();
  std::vector<std::string> before;
  for (const Quoted& quoted : Record()) {
    const auto old = committed.find(std::string(quoted.name));
    const bool changed = old != committed.end() && Trimmed(old->second) != Trimmed(quoted.text);
    before.push_back(changed ? Trimmed(old->second) : "");
  }
  const std::vector<Found> stale = Search(files, before);
  std::string report;
  for (std::size_t t = 0; t < texts.size(); ++t) {
    const Quoted& quoted = Record()[t];
    if (!before[t].empty() && !stale[t].places.empty()) {
      report += "\"" + before[t] + "\" (" + std::string(quoted.name) +
                " as the last commit spells it) is still quoted:\n";
      for (const std::string& place : stale[t].places) report += "    " + place + "\n";
    }
    const auto times = static_cast<int>(found[t].places.size());
    if (times == quoted.times) continue;
    report += "\"" + texts[t] + "\" (" + std::string(quoted.name) + ") is quoted " +
              (times == 1 ? "once" : std::to_string(times) + " times") + ", not " +
              std::to_string(quoted.times) + ":\n";
    for (const std::string& place : found[t].places) report += "    " + place + "\n";
    if (times < quoted.times) {
      const std::string near =
          Nearest(texts[t], files, found[t], static_cast<std::size_t>(quoted.times - times));
      if (!near.empty()) report += "  and the lines nearest to it that do not quote it:\n" + near;
    }
  }
  EXPECT_TRUE(report.empty())
      << "A screen's text is quoted in some places and not in others. Change every place to\n"
         "the game's text, or, where a quotation was added or removed on purpose, its count\n"
         "in tests/screen_texts_test.cpp:\n"
      << report;
}

}  // namespace
}  // namespace hunchline::testing
