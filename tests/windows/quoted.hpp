// The command line that hands a Windows program its words exactly as they
// are, for the helpers that start the game: each word quoted where the C
// runtime would otherwise split it or drop a quote, as the runtime's parser
// reads a command line back (backslashes are literal but before a quote,
// where each pair stands for one backslash and a last odd one makes the
// quote literal).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hunchline::testing {

inline std::wstring Quoted(std::wstring_view word) {
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring_view::npos) {
    return std::wstring(word);
  }
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t unit : word) {
    if (unit == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(unit == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    quoted += unit;
    backslashes = 0;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L'"';
}

}  // namespace hunchline::testing
