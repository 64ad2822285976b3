// The screens' texts are spelled once in each layer: the game (src/), the
// tests' own spelling (screens.hpp), the literal rendering (reference.cpp),
// and, for the screens they need, the shell checks (screens.sh) and the
// benchmark's C floor; the manual page quotes some of them. This reads the
// texts out of each file's string literals (the page's quotations), split
// at line breaks, and holds every spelling to the others: the three layers
// alike, byte for byte, and each partial spelling to the game, but for the
// blanks at the ends of a line (a quotation may be the start of a line). A
// text one file lacks is named with the file and line of the closest text
// there, which is the one to change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifndef HUNCHLINE_SOURCE_DIR
#error "HUNCHLINE_SOURCE_DIR must name the source tree"
#endif

namespace {

// A text and where it begins.
struct Fragment {
  std::string text;
  std::string place;  // FILE:LINE
};

// Which of a file's literals are screen texts.
enum class Select : std::uint8_t { All, InScreenCalls, Shell, ManualQuotes };

struct Spelling {
  std::string name;
  std::vector<std::string> files;
  Select select;
  bool partial;  // only some screens, held to the game
};

std::string Read(const std::string& file) {
  std::ifstream in(std::string(HUNCHLINE_SOURCE_DIR) + "/" + file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return in ? text.str() : "";
}

// Collects the text of one literal, or of adjacent ones, a character at a
// time, and cuts it into fragments at line breaks and at breaks (a number or
// a variable put in between).
class Collector {
 public:
  Collector(std::string file, std::vector<Fragment>& out) : file_(std::move(file)), out_(out) {}
  void Add(char c, int line) {
    if (c == '\n') return Break();
    if (current_.empty()) line_ = line;
    current_ += c;
  }
  void Break() {
    const bool blank = current_.find_first_not_of(" \t") == std::string::npos;
    if (!blank) out_.push_back({current_, file_ + ":" + std::to_string(line_)});
    current_.clear();
  }

 private:
  std::string file_;
  std::vector<Fragment>& out_;
  std::string current_;
  int line_ = 0;
};

// The character an escape stands for, after its backslash; `at` is left on
// its last character.
char Unescape(std::string_view text, std::size_t& at) {
  const char c = text[at];
  if (c == 'n') return '\n';
  if (c == 't') return '\t';
  if (c >= '0' && c <= '7') {  // octal, as in "\033"
    int value = 0;
    for (int digits = 0; digits < 3 && text[at] >= '0' && text[at] <= '7'; ++digits) {
      value = value * 8 + (text[at++] - '0');
    }
    --at;
    return static_cast<char>(value);
  }
  return c;  // \" \' \\ and the like
}

// A C or C++ file's string literals, adjacent ones joined, with comments,
// character literals and preprocessor lines skipped. With InScreenCalls,
// only those inside the parentheses of a call of Screen.
void CFragments(const std::string& file, Select select, std::vector<Fragment>& out) {
  const std::string text = Read(file);
  Collector collector(file, out);
  std::vector<bool> parens;  // for each open one: whether it is Screen's
  std::string word;          // the last identifier, until other punctuation
  int line = 1;
  bool inLiteral = false;  // the last token was a string literal
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const bool identifier = std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
    if (c == '\n') ++line;
    const auto skipTo = [&](std::string_view end) {
      const std::size_t found = text.find(end, at + 1);
      const std::size_t stop = found == std::string::npos ? text.size() : found;
      line += static_cast<int>(std::count(text.begin() + at + 1, text.begin() + stop, '\n'));
      at = stop + end.size() - 1;
    };
    if (c == '/' && text.compare(at, 2, "//") == 0) {
      skipTo("\n");
      ++line;
    } else if (c == '/' && text.compare(at, 2, "/*") == 0) {
      skipTo("*/");
    } else if (c == '#' && (at == 0 || text[at - 1] == '\n')) {
      skipTo("\n");
      ++line;
    } else if (c == '\'') {
      for (++at; text[at] != '\''; ++at) at += text[at] == '\\' ? 1 : 0;
    } else if (c == '"') {
      const bool wanted =
          select == Select::All || std::find(parens.begin(), parens.end(), true) != parens.end();
      for (++at; text[at] != '"'; ++at) {
        const char value = text[at] == '\\' ? Unescape(text, ++at) : text[at];
        if (wanted) collector.Add(value, line);
      }
      inLiteral = true;
      continue;
    } else if (identifier) {
      const char before = at > 0 ? text[at - 1] : ' ';
      word =
          (std::isalnum(static_cast<unsigned char>(before)) != 0 || before == '_' ? word : "") + c;
    } else if (std::isspace(static_cast<unsigned char>(c)) == 0) {
      if (c == '(') parens.push_back(word == "Screen");
      if (c == ')' && !parens.empty()) parens.pop_back();
      word.clear();
    }
    if (inLiteral && std::isspace(static_cast<unsigned char>(c)) == 0) {
      collector.Break();
      inLiteral = false;
    }
  }
  collector.Break();
}

// A shell file's quoted texts: '...', $'...' and "...", one word's quoted
// parts joined, broken at every expansion ($1, ${name}) and at the end of
// the word; comments skipped.
void ShellFragments(const std::string& file, std::vector<Fragment>& out) {
  const std::string text = Read(file);
  Collector collector(file, out);
  int line = 1;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    const bool ansi = c == '$' && at + 1 < text.size() && text[at + 1] == '\'';
    if (c == '#' && (at == 0 || std::isspace(static_cast<unsigned char>(text[at - 1])) != 0)) {
      at = std::min(text.find('\n', at), text.size()) - 1;
    } else if (c == '\'' || ansi) {
      for (at += ansi ? 2 : 1; text[at] != '\''; ++at) {
        line += text[at] == '\n' ? 1 : 0;
        collector.Add(ansi && text[at] == '\\' ? Unescape(text, ++at) : text[at], line);
      }
    } else if (c == '"') {
      for (++at; text[at] != '"'; ++at) {
        line += text[at] == '\n' ? 1 : 0;
        if (text[at] == '$') {
          collector.Break();
          at = text[at + 1] == '{' ? text.find('}', at) : at + 1;
          continue;
        }
        collector.Add(text[at] == '\\' ? text[++at] : text[at], line);
      }
    } else {
      if (c == '\n') ++line;
      collector.Break();
    }
  }
  collector.Break();
}

// A manual page's quotations of the screens, \(lq...\(rq, that begin with a
// capital letter (the others, such as \(lqtoo large\(rq, describe instead
// of quoting), a line break inside one read as a space, broken at each
// word set in italics (a placeholder, such as \fImax\fP); comment lines
// skipped.
void ManualFragments(const std::string& file, std::vector<Fragment>& out) {
  const std::string text = Read(file);
  Collector collector(file, out);
  int line = 1;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') ++line;
    if (text.compare(at, 3, ".\\\"") == 0 && (at == 0 || text[at - 1] == '\n')) {
      at = std::min(text.find('\n', at), text.size()) - 1;
    } else if (text.compare(at, 4, "\\(lq") == 0 &&
               std::isupper(static_cast<unsigned char>(text[at + 4])) != 0) {
      for (at += 4; at < text.size() && text.compare(at, 4, "\\(rq") != 0; ++at) {
        if (text.compare(at, 3, "\\fI") == 0) {
          collector.Break();
          at = text.find("\\fP", at) + 2;
        } else if (text.compare(at, 2, "\\&") == 0) {
          ++at;
        } else if (text[at] == '\\') {
          collector.Add(text[++at], line);  // \- and the like: the character
        } else {
          line += text[at] == '\n' ? 1 : 0;
          collector.Add(text[at] == '\n' ? ' ' : text[at], line);
        }
      }
      collector.Break();
    }
  }
}

std::vector<Fragment> FragmentsOf(const Spelling& spelling) {
  std::vector<Fragment> out;
  for (const std::string& file : spelling.files) {
    if (spelling.select == Select::Shell) {
      ShellFragments(file, out);
    } else if (spelling.select == Select::ManualQuotes) {
      ManualFragments(file, out);
    } else {
      CFragments(file, spelling.select, out);
    }
  }
  return out;
}

std::string Trimmed(const std::string& text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  const std::size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end + 1 - begin);
}

// The edit distance between two texts: how many characters to insert,
// delete or change to make one the other.
std::size_t Distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  std::iota(row.begin(), row.end(), 0);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// A spelling's distinct texts, in the order first met, each with every
// place that holds it; a partial spelling's without the blanks at the ends.
using Texts = std::vector<std::pair<std::string, std::vector<std::string>>>;
Texts TextsOf(const Spelling& spelling) {
  Texts texts;
  for (const Fragment& fragment : FragmentsOf(spelling)) {
    const std::string text = spelling.partial ? Trimmed(fragment.text) : fragment.text;
    auto found =
        std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.first == text; });
    if (found == texts.end()) found = texts.insert(texts.end(), {text, {}});
    found->second.push_back(fragment.place);
  }
  return texts;
}

std::string Places(const std::vector<std::string>& places) {
  std::string joined;
  for (const std::string& place : places) joined += (joined.empty() ? "" : ", ") + place;
  return joined;
}

// One line for each text of `from` that `to` lacks, naming the closest text
// there and where it is. A partial spelling's texts are compared with the
// game's but for the blanks at the ends.
std::string Lacking(const Spelling& from, const Spelling& to) {
  const Texts theirs = TextsOf(to);
  std::string report;
  for (const auto& [text, places] : TextsOf(from)) {
    const auto distance = [&, &text = text](const auto& other) {
      std::string theirText = from.partial ? Trimmed(other.first) : other.first;
      // A quotation may be the start of a line.
      if (from.select == Select::ManualQuotes)
        theirText.resize(std::min(theirText.size(), text.size()));
      return Distance(text, theirText);
    };
    const auto closest =
        std::min_element(theirs.begin(), theirs.end(),
                         [&](const auto& a, const auto& b) { return distance(a) < distance(b); });
    if (closest != theirs.end() && distance(*closest) == 0) continue;
    report += Places(places) + ": \"" + text + "\" is not in " + to.name;
    if (closest != theirs.end()) {
      report += "; closest: " + Places(closest->second) + ": \"" + closest->first + "\"";
    }
    report += "\n";
  }
  return report;
}

const std::vector<Spelling>& Spellings() {
  static const std::vector<Spelling> kSpellings = {
      {"the game (src/)", {"src/main.cpp", "src/game.cpp"}, Select::All, false},
      {"tests/screens.hpp", {"tests/screens.hpp"}, Select::InScreenCalls, false},
      {"tests/reference.cpp", {"tests/reference.cpp"}, Select::All, false},
      {"tests/screens.sh", {"tests/screens.sh"}, Select::Shell, true},
      {"bench/startup_floor.c", {"bench/startup_floor.c"}, Select::InScreenCalls, true},
      {"packaging/hunchline.6", {"packaging/hunchline.6"}, Select::ManualQuotes, true},
  };
  return kSpellings;
}

TEST(ScreenTexts, AreSpelledAlikeInEveryLayerAndEveryCheck) {
  const std::vector<Spelling>& spellings = Spellings();
  const Spelling& game = spellings.front();
  std::string report;
  for (const Spelling& from : spellings) {
    EXPECT_FALSE(FragmentsOf(from).empty()) << "no screen text found in " << from.name;
    for (const Spelling& to : spellings) {
      if (&from == &to || to.partial) continue;
      if (!from.partial || &to == &game) report += Lacking(from, to);
    }
  }
  EXPECT_TRUE(report.empty())
      << "The screens' texts differ between their spellings; each line names a text that one\n"
         "spelling lacks and the closest text there, to be changed:\n"
      << report;
}

}  // namespace
