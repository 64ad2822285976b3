// Every quotation of a screen's text in the source tree, found by searching
// every file for each text of screens.hpp as `git grep -F` would, and
// counted: a text changed in some places and not in others is quoted fewer
// times than recorded here, and the report names each place that still
// holds it, then the lines nearest to it that do not. Byte for byte, the
// game's texts, the literal rendering's and screens.hpp's are held alike by
// every test that compares a transcript; this holds the rest (the help,
// the manual page, the READMEs, the shell checks, the benchmark's floor,
// comments) to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "screens.hpp"

#ifndef HUNCHLINE_SOURCE_DIR
#error "HUNCHLINE_SOURCE_DIR must name the source tree"
#endif

namespace hunchline::testing {
namespace {

namespace fs = std::filesystem;

// A text and the number of times the tree quotes it, screens.hpp's own
// spelling included. A quotation is the text without the blanks at its
// ends, on one line. When a quotation is added or removed on purpose,
// its count changes here.
struct Quoted {
  std::string_view name;
  std::string_view text;
  int times;
};

// Every text of screens.hpp but kBudgetCount, a single common word after a
// number that a search would find all over the tree.
const std::vector<Quoted>& Record() {
  static const std::vector<Quoted> kRecord = {
      {"kWelcome", text::kWelcome, 5},
      {"kPressEnter", text::kPressEnter, 5},
      {"kMainMenu", text::kMainMenu, 5},
      {"kMainMenuHint", text::kMainMenuHint, 5},
      {"kMainMenuItems", text::kMainMenuItems, 5},
      {"kSettings", text::kSettings, 4},
      {"kSettingsHint", text::kSettingsHint, 4},
      {"kSettingsItems", text::kSettingsItems, 4},
      {"kMaxNumberPrompt", text::kMaxNumberPrompt, 4},
      {"kMaxNumberSet", text::kMaxNumberSet, 4},
      {"kMaxGuessesPrompt", text::kMaxGuessesPrompt, 4},
      {"kMaxGuessesSet", text::kMaxGuessesSet, 4},
      {"kRange", text::kRange, 5},
      {"kGuessPrompt", text::kGuessPrompt, 6},
      {"kTooLarge", text::kTooLarge, 5},
      {"kTooSmall", text::kTooSmall, 5},
      {"kWin", text::kWin, 4},
      {"kWinCount", text::kWinCount, 4},
      {"kGameOver", text::kGameOver, 4},
      {"kBudget", text::kBudget, 4},
      {"kPlayAgain", text::kPlayAgain, 12},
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

// Whether a folder holds no source: git's, the build's and the releases'
// output at the top of the tree, and any other CMake build folder.
bool HoldsNoSource(const fs::path& folder, const fs::path& top) {
  const std::string name = folder.filename().string();
  const bool output = folder.parent_path() == top && (name == "build" || name == "dist");
  return output || name == ".git" || fs::exists(folder / "CMakeCache.txt");
}

// Every text file of the tree (a file holding a NUL byte is not one), in
// name order.
std::vector<File> TreeFiles() {
  const fs::path top = fs::path(HUNCHLINE_SOURCE_DIR);
  std::vector<File> files;
  for (auto entry = fs::recursive_directory_iterator(top); entry != fs::end(entry); ++entry) {
    if (entry->is_directory() && HoldsNoSource(entry->path(), top)) {
      entry.disable_recursion_pending();
      continue;
    }
    if (!entry->is_regular_file()) continue;
    std::ifstream in(entry->path(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    File file{fs::relative(entry->path(), top).generic_string(), content.str(), {0}};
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

struct Span {
  std::size_t text;  // its index in the record
  std::size_t begin, end;
};

// Each quotation of each text of the record in `file`; one that lies inside
// a quotation of a longer text (the settings menu's title inside the main
// menu's items) is that text's, not its own.
std::vector<Span> Quotations(const File& file, const std::vector<std::string>& texts) {
  std::vector<Span> all;
  for (std::size_t t = 0; t < texts.size(); ++t) {
    for (std::size_t at = file.text.find(texts[t]); at != std::string::npos;
         at = file.text.find(texts[t], at + 1)) {
      all.push_back({t, at, at + texts[t].size()});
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
  ASSERT_FALSE(files.empty()) << "no file found in " << HUNCHLINE_SOURCE_DIR;
  std::vector<std::string> texts;
  for (const Quoted& quoted : Record()) texts.push_back(Trimmed(quoted.text));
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
  std::string report;
  for (std::size_t t = 0; t < texts.size(); ++t) {
    const Quoted& quoted = Record()[t];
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
