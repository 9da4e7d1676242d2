// Fixed-length texts: a std::string always holding exactly its declared
// number of characters, blank-padded on the right.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvel {

// s cut after n characters or padded with blanks up to n.
inline std::string fixlen(std::string_view s, std::size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

// s cut after n characters of UTF-8 text (a character of several bytes is
// one character, never cut) or padded with blanks up to n characters.
inline std::string fixchars(std::string_view s, std::size_t n) {
  std::size_t at = 0;
  std::size_t chars = 0;
  while (at < s.size() && chars < n) {
    ++at;
    while (at < s.size() && (static_cast<unsigned char>(s[at]) & 0xC0) == 0x80) ++at;
    ++chars;
  }
  std::string r(s.substr(0, at));
  r.append(n - chars, ' ');
  return r;
}

// n blanks: the starting value of a text variable of length n.
inline std::string blanks(std::size_t n) { return std::string(n, ' '); }

// The text without its trailing blanks.
inline std::string_view trimmed(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

}  // namespace orvel
