/*
 * Reads a text file of Fortran list-directed records into memory as lines, then hands out values
 * one token at a time through a record that walks those lines from the reader's position. A record
 * reads tokens with next_token across as many lines as it needs, stops at a '/', and raises an
 * input_error naming the file and line on any fault; its destructor moves the reader past its last
 * line. Integers and reals are parsed with from_chars after Fortran spellings are normalised, and
 * reals may also be held to finite-only and named-range rules kept on the reader. Lines of only
 * separators are refused wherever a read meets them.
 */
#include "common/list_input.hpp"

#include <sstream>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "common/errors.hpp"
#include "common/values_left.hpp"

namespace orvel {
namespace {

// '/' is not a separator here: callers treat it as the end mark of a record.
bool is_separator(char c) { return c == ' ' || c == ',' || c == '\t' || c == '\r'; }

std::string quote(const std::string& s) {
  const std::size_t max = 40;
  // Long tokens are cut for messages: a 50-character token shows its first 40 characters and then
  // "...".
  if (s.size() > max) return "\"" + s.substr(0, max) + "...\"";
  return "\"" + s + "\"";
}

// Fortran writes exponents with D as well as E, and allows a leading plus.
std::string normalise_real(std::string_view s) {
  std::string t(s);
  // Only one leading plus is removed, so a second one survives and parse_real can refuse "++1".
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  for (char& c : t)
    if (c == 'd' || c == 'D') c = 'e';
  return t;
}

template <typename F>
bool parse_real(std::string_view s, F& v) {
  const std::string t = normalise_real(s);
  // from_chars takes no leading plus or space, and these are refused before it is called.
  if (t.empty() || t[0] == '+' || t[0] == ' ') return false;
  F x{};
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // The general format takes fixed and scientific forms, so "1.5d3" becomes "1.5e3" and reads as
  // 1500; it also takes inf and nan, which only finite_only_ refuses.
  auto [p, ec] = std::from_chars(first, last, x, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Magnitudes beyond the type's range are no value of it; underflow to a
    // denormal or zero is kept as from_chars rounds it.
    return false;
  }
  // Trailing characters such as "1.5x" leave p short of last, and the token is refused rather than
  // read as 1.5.
  if (ec != std::errc() || p != last) return false;
  v = x;
  return true;
}

}  // namespace

void drop_byte_order_mark(std::string& first_line) {
  // rfind with position 0 tests only for the prefix, so a mark anywhere else is kept.
  if (first_line.rfind("\xEF\xBB\xBF", 0) == 0) first_line.erase(0, 3);
}

bool parse_int32(std::string_view s, int32_t& v) {
  // One plus is dropped and "++5" refused; values beyond the 32-bit range give result_out_of_range
  // and are refused.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || s[0] == '+') return false;
  int32_t x = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  v = x;
  return true;
}

bool parse_float(std::string_view s, float& v) { return parse_real(s, v); }
bool parse_double(std::string_view s, double& v) { return parse_real(s, v); }

list_reader::list_reader(const std::string& path) : name_(path) {
  // Binary mode keeps '\r', so the CRLF ending is trimmed by hand below, one per line.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw input_error(path, 0, "cannot open the file (missing or unreadable)");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The mark can only open the file, so only the first line is checked.
    if (lines_.empty()) drop_byte_order_mark(line);
    lines_.push_back(std::move(line));
  }
  // bad() marks a failed read; a normal end of file sets only eof and fail.
  if (in.bad()) {
    // A folder opens as a stream, and fails at its first read.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
      throw input_error(path, 0, "this is a folder, not a file: name a file here (or move the folder away)");
    }
    // The line reported is the one after the last line read, counted from 1.
    throw input_error(path, static_cast<int64_t>(lines_.size()) + 1, "read error");
  }
}

list_reader::list_reader(std::string name, std::vector<std::string> lines, std::vector<int64_t> numbers)
    : name_(std::move(name)), lines_(std::move(lines)), numbers_(std::move(numbers)) {}

int64_t list_reader::number_of(std::size_t index) const {
  if (index < numbers_.size()) return numbers_[index];
  if (!numbers_.empty()) return numbers_.back() + static_cast<int64_t>(index - numbers_.size()) + 1;
  return static_cast<int64_t>(index) + 1;
}

namespace {
// A line of commas is not blank; only space, tab and carriage return are.
bool blank_line(const std::string& l) { return l.find_first_not_of(" \t\r") == std::string::npos; }
}  // namespace

int64_t list_reader::value_lines() const {
  int64_t n = 0;
  for (const auto& l : lines_)
    if (!blank_line(l)) ++n;
  return n;
}

// n counts from 1 over non-blank lines; 0 comes back when there are fewer than n.
int64_t list_reader::value_line_number(int64_t n) const {
  int64_t seen = 0;
  for (std::size_t k = 0; k < lines_.size(); ++k) {
    if (!blank_line(lines_[k]) && ++seen == n) return number_of(k);
  }
  return 0;
}

// Looks ahead from the current position without moving it; an empty text and 0 mean only blank
// lines remain.
int64_t list_reader::next_value_line(std::string_view& text) const {
  for (std::size_t k = pos_; k < lines_.size(); ++k) {
    if (blank_line(lines_[k])) continue;
    text = lines_[k];
    return number_of(k);
  }
  text = {};
  return 0;
}

bool empty_cells(std::string_view line) {
  // At least one comma is needed, so ",, ," is an empty-cells line while "" and "  " are not.
  return line.find(',') != std::string_view::npos && line.find_first_not_of(" ,\t\r") == std::string_view::npos;
}

std::string empty_cells_text(std::string_view line) {
  std::string shown;
  // Tabs are written as \t so that they show in the message.
  for (const char c : line) shown += c == '\t' ? std::string("\\t") : std::string(1, c);
  return "the line holds only separators (\"" + shown +
         "\"), no value: an empty row, as a spreadsheet export writes one";
}

// Like next_value_line it does not move the position, but it passes over every line that is not
// empty cells.
int64_t list_reader::empty_cells_line(std::string_view& text) const {
  for (std::size_t k = pos_; k < lines_.size(); ++k) {
    if (!empty_cells(lines_[k])) continue;
    text = lines_[k];
    return number_of(k);
  }
  text = {};
  return 0;
}

std::string list_reader::read_line(std::string_view what) {
  if (at_end()) {
    throw input_error::mismatch(name_, line_number(), std::string(what), "end of file");
  }
  // The whole line is taken, so the column goes back to 0 and the record line is the line just
  // read.
  record_line_ = line_number();
  col_ = 0;
  return lines_[pos_++];
}

void list_reader::skip_line(std::string_view what) { (void)read_line(what); }

list_reader::record::record(list_reader& r) : r_(r) {
  r_.col_ = 0;
  // This is only a start; record_line_ moves to the line where the first token is found.
  r_.record_line_ = r_.line_number();
}

list_reader::record::~record() {
  // The record ends with its last line: whatever else that line holds is
  // passed over.  A read always takes at least one line.
  if (r_.pos_ < r_.lines_.size()) ++r_.pos_;
  // The column goes back to 0 so that the next record starts at the beginning of its line.
  r_.col_ = 0;
}

std::string_view list_reader::record::line() const {
  if (r_.pos_ >= r_.lines_.size()) return {};
  return r_.lines_[r_.pos_];
}

std::string_view list_reader::record::rest_of_line() const {
  const std::string_view l = line();
  return r_.col_ < l.size() ? l.substr(r_.col_) : std::string_view{};
}

// Counting stops at a '/': "1, 2 3 / 4" gives 3.
int32_t count_values(std::string_view text) {
  int32_t n = 0;
  std::size_t c = 0;
  while (c < text.size()) {
    while (c < text.size() && is_separator(text[c])) ++c;
    if (c >= text.size() || text[c] == '/') break;
    ++n;
    while (c < text.size() && !is_separator(text[c]) && text[c] != '/') ++c;
  }
  return n;
}

bool comma_between_digits(std::string_view text) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == ','; };
  // A decimal comma joins two runs of digits neither of which has a point
  // ("8,0", "12,5"); "8.0,190.0" is two values.
  auto has_point = [&](std::size_t from, int step) {
    for (std::size_t k = from; k < text.size() && !blank(text[k]); k += static_cast<std::size_t>(step)) {
      if (text[k] == '.' || text[k] == 'e' || text[k] == 'E') return true;
      // Going left, this test ends the walk at the first character instead of letting k wrap.
      if (k == 0 && step < 0) break;
    }
    return false;
  };
  // c runs from 1 to one before the end, so both neighbours of the comma exist.
  for (std::size_t c = 1; c + 1 < text.size(); ++c) {
    if (text[c] == ',' && digit(text[c - 1]) && digit(text[c + 1]) && !has_point(c - 1, -1) && !has_point(c + 1, 1)) {
      return true;
    }
  }
  return false;
}

void list_reader::record::bad(std::string_view type, std::string_view what, const std::string& found) const {
  std::string expected(type);
  // For example "a real number (depth)".
  if (!what.empty()) expected += " (" + std::string(what) + ")";
  throw input_error::mismatch(r_.name_, tok_line_, expected, found);
}

void list_reader::record::check_range(double v, std::string_view what) const {
  // Only the first range with a matching name counts; a name with no range leaves v unchecked.
  for (const auto& range : r_.ranges_) {
    if (range.name != what) continue;
    // Bounds are inclusive, and a NaN fails both comparisons and is refused.
    if (v >= range.low && v <= range.high) return;
    std::ostringstream text;
    text.precision(6);
    text << what << " = " << v << ": must be from " << range.low << " to " << range.high << range.unit;
    throw input_error(r_.name_, tok_line_, text.str());
  }
}

void list_reader::record::refuse_decimal_comma(int32_t taken, bool whole) const {
  const std::string_view l = line();
  if (!comma_between_digits(l)) return;
  // A comma between digits is refused only when the line holds more values than were taken: "8,0"
  // read as one value counts 2 > 1 and is refused.
  if (whole ? count_values(rest_of_line()) == 0 : count_values(l) <= taken) return;
  throw input_error(r_.name_, whole ? r_.line_number() : tok_line_, too_many_values_text(l, taken));
}

bool list_reader::record::next_token(std::string_view type, std::string_view what, std::string& tok,
                                     bool& quoted) {
  // After a '/' the record gives no more tokens, and every later read returns false.
  if (ended_) return false;
  quoted = false;
  for (;;) {
    if (r_.pos_ >= r_.lines_.size()) {
      tok_line_ = r_.line_number();
      bad(type, what, "end of file");
    }
    const std::string& line = r_.lines_[r_.pos_];
    // A continuation of the record starts on the next line: it is entered
    // only after the current one is used up.
    if (started_ && r_.col_ >= line.size()) {
      // In a one-line file, a record whose line runs out after its first token is refused rather
      // than read on into the next line.
      if (r_.one_line_ && found_) {
        tok_line_ = r_.line_number();
        const bool empty_cells = line.find(",,") != std::string::npos ||
                                 line.find_last_not_of(" \t\r") == line.rfind(',');
        throw input_error(r_.name_, tok_line_,
                          "expected " + std::string(type) + (what.empty() ? "" : " (" + std::string(what) + ")") +
                              ", found the end of the line: each record of this file stands on one line" +
                              (empty_cells ? "; the line has empty cells (\",,\"): give every node a value (a "
                                             "land node 0 or a fill value such as -999)"
                                           : ""));
      }
      // Otherwise the read goes on at column 0 of the next line.
      ++r_.pos_;
      r_.col_ = 0;
      continue;
    }
    // A line of empty cells met by a read is refused at its own line: read
    // past, it would take its values from the lines after it, or end at the
    // end of the file far from the fault.
    if (r_.col_ == 0 && empty_cells(line)) {
      tok_line_ = r_.line_number();
      throw input_error(r_.name_, tok_line_,
                        empty_cells_text(line) + ", where " + std::string(type) +
                            (what.empty() ? "" : " (" + std::string(what) + ")") +
                            " belongs: remove the line, or give its values");
    }
    started_ = true;
    std::size_t c = r_.col_;
    while (c < line.size() && is_separator(line[c])) ++c;
    // A line ending in separators sets col_ to its end, so the next turn of the loop moves to the
    // next line.
    if (c >= line.size()) {
      r_.col_ = c;
      continue;
    }
    tok_line_ = r_.line_number();
    // With keep_places_, each named value records the line it stood on; the '/' end mark records
    // nothing.
    if (r_.keep_places_ && !what.empty() && line[c] != '/') r_.places_.push_back({std::string(what), tok_line_});
    if (!found_) {
      found_ = true;
      r_.record_line_ = tok_line_;
    }
    // '/' ends the record early and the rest of its line is passed over; callers see false as no
    // value given.
    if (line[c] == '/') {
      ended_ = true;
      r_.col_ = line.size();
      return false;
    }
    if (line[c] == '\'' || line[c] == '"') {
      const char q = line[c];
      quoted = true;
      tok.clear();
      // A doubled quote stands for one quote, so 'it''s' gives it's; an unclosed quote takes the
      // rest of the line.
      std::size_t k = c + 1;
      while (k < line.size()) {
        if (line[k] == q) {
          if (k + 1 < line.size() && line[k + 1] == q) {
            tok += q;
            k += 2;
            continue;
          }
          ++k;
          break;
        }
        tok += line[k++];
      }
      r_.col_ = k;
      return true;
    }
    std::size_t k = c;
    while (k < line.size() && !is_separator(line[k]) && line[k] != '/') ++k;
    tok.assign(line, c, k - c);
    r_.col_ = k;
    return true;
  }
}

bool list_reader::record::item(int32_t& v, std::string_view what) {
  std::string tok;
  bool quoted = false;
  if (!next_token("an integer", what, tok, quoted)) return false;
  // A quoted number such as '5' is refused as an integer.
  if (quoted || !parse_int32(tok, v)) bad("a 32-bit integer", what, quote(tok));
  return true;
}

bool list_reader::record::item(float& v, std::string_view what) {
  std::string tok;
  bool quoted = false;
  if (!next_token("a real number", what, tok, quoted)) return false;
  if (quoted || !parse_float(tok, v)) bad("a single-precision real number", what, quote(tok));
  // finite_only_ refuses the inf and nan that from_chars accepts.
  if (r_.finite_only_ && !std::isfinite(v)) bad("a finite real number", what, quote(tok));
  if (!r_.ranges_.empty()) check_range(v, what);
  return true;
}

bool list_reader::record::item(double& v, std::string_view what) {
  std::string tok;
  bool quoted = false;
  if (!next_token("a real number", what, tok, quoted)) return false;
  if (quoted || !parse_double(tok, v)) bad("a double-precision real number", what, quote(tok));
  if (r_.finite_only_ && !std::isfinite(v)) bad("a finite real number", what, quote(tok));
  if (!r_.ranges_.empty()) check_range(v, what);
  return true;
}

bool list_reader::record::item(std::string& v, std::string_view what) {
  std::string tok;
  bool quoted = false;
  // Both quoted and plain tokens are taken as text; a plain one ends at its first separator.
  if (!next_token("a text", what, tok, quoted)) return false;
  v = tok;
  return true;
}

}  // namespace orvel
