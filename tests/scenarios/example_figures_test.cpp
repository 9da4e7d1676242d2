// The figures that the examples' READMEs print, and those that README.md
// and docs/physics.md quote from the examples, are the figures of the
// examples' runs.  Each test runs one example (and the few variants its
// texts quote), formats each figure from the result files as the text
// prints it, and looks for the phrase that holds it in the text: a change
// of result that moves a printed figure fails here until the text is
// mended.  In an example's README every number of the prose must belong to
// a phrase named here, either a figure of the run or a given (an input of
// the example, a constant, a figure worked by hand), so that a figure added
// to the README without its check fails too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;

// Docs are read from the source tree named by ORVEL_SOURCE_DIR, while the runs write their result
// files in the working directory, so "README.md" names the top README of the sources whatever
// directory a test is in.
std::filesystem::path source_file(const std::string& relative) {
  return std::filesystem::path(ORVEL_SOURCE_DIR) / relative;
}

// `v` with `decimals` decimals, as printf's %.Nf.
std::string fixed(double v, int decimals) {
  char s[64];
  // The `*` takes the precision from `decimals`, so fixed(79.456, 1) reads "79.5" and
  // fixed(79.456, 0) reads "79".
  std::snprintf(s, sizeof s, "%.*f", decimals, v);
  return s;
}

// `v` with two decimals, trailing zeros (and a bare point) dropped: 79.50
// reads 79.5, 8.00 reads 8.
std::string trimmed(double v) {
  // Starts from the two-decimal form, which always holds a point, so the zero loop stops there at
  // the latest: 10.00 loses only its decimals and reads 10, not 1.
  std::string s = fixed(v, 2);
  while (s.back() == '0') s.pop_back();
  // The point can only be last once both decimals were zeros: "8." becomes "8".
  if (s.back() == '.') s.pop_back();
  return s;
}

// `v` rounded to `significant` digits, its thousands grouped by commas:
// 356913.7 to three digits reads 357,000.
std::string grouped(double v, int significant) {
  // The scale puts the last kept digit in the units: for 356913.7 to three digits, floor(log10) is
  // 5, the scale is 10^(5 + 1 - 3) = 1000, v / scale rounds to 357 and n is 357000.
  const double scale = std::pow(10.0, std::floor(std::log10(std::fabs(v))) + 1 - significant);
  const long long n = std::llround(std::round(v / scale) * scale);
  std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t k = 0; k < digits.size(); ++k) {
    // A comma goes before each digit (but the first) whose count of digits from there to the end
    // is a multiple of three: in "357000" only before index 3, giving 357,000; 2347 to two digits
    // gives 2300 and so "2,300".
    if (k > 0 && (digits.size() - k) % 3 == 0) out += ',';
    out += digits[k];
  }
  return out;
}

// Runs of white space as one blank, so that a phrase matches across the
// text's line breaks.
std::string one_line(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      // A blank is added only after some other character and never twice in a row, so leading
      // white space is dropped while trailing white space leaves one blank: "a\n  b" reads "a b"
      // and "  x" reads "x".
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// A text of the docs and the phrases checked in it.
class doc_figures {
 public:
  // text_ is the whole file, tables, code spans and link targets included, flattened by one_line;
  // result and given search it, so a phrase must carry the text's own backticks, while prose_ is
  // the part whose figures must each be accounted for.
  explicit doc_figures(const std::string& relative) : name_(relative), text_(one_line(read_file(source_file(relative)))) {
    // The prose whose numbers must each belong to a phrase: the lines
    // outside tables, without code spans (file names, quoted lines of the
    // model) and link targets.
    std::string prose;
    for (const auto& line : split_lines(read_file(source_file(relative)))) {
      // rfind("|", 0) only tests whether the line begins with a bar, so table rows written from
      // the first column are left out; a row indented before its bar stays in the prose.
      if (line.rfind("|", 0) != 0) prose += line + "\n";
    }
    prose_ = prose_form(prose);
  }

  // A text without its code spans and link targets, its white space as
  // single blanks.
  static std::string prose_form(const std::string& text) {
    // Flattens first, so a code span or a link target broken over two lines is cut as one.
    const std::string t = one_line(text);
    std::string cut;
    bool code = false;
    for (std::size_t k = 0; k < t.size(); ++k) {
      // Each backtick flips the code state, so spans must pair; the backtick and every character
      // inside the span become blanks, which the last flattening merges.
      if (t[k] == '`') {
        code = !code;
        cut += ' ';
      } else if (!code && t.compare(k, 2, "](") == 0) {
        const auto end = t.find(')', k);
        // With no closing ')', the rest of the text is dropped.
        k = end == std::string::npos ? t.size() : end;
        cut += ' ';
      } else {
        cut += code ? ' ' : t[k];
      }
    }
    // Merges the blanks left by cut spans; a phrase that is one code span, such as "`Spill 1:
    // behaviour class 3, evaporator`", comes out empty.
    return one_line(cut);
  }

  // The phrase with each "{}" replaced by the next of `values` must stand
  // in the text.
  void result(const std::string& phrase, const std::vector<std::string>& values) {
    std::string expanded;
    std::size_t v = 0;
    for (std::size_t k = 0; k < phrase.size(); ++k) {
      // The '{' and its '}' are consumed together (the ++k below), so "a {} b" with {"7"} expands
      // to "a 7 b"; too few values fail the EXPECT_LT and leave "?" in the phrase, too many fail
      // the count check after the loop.
      if (phrase.compare(k, 2, "{}") == 0) {
        EXPECT_LT(v, values.size()) << phrase;
        expanded += v < values.size() ? values[v++] : "?";
        ++k;
      } else {
        expanded += phrase[k];
      }
    }
    EXPECT_EQ(v, values.size()) << phrase;
    // The phrase is searched even when a count check failed, so the message also shows what it
    // expanded to.
    find(expanded, "the run gives this figure; mend the text");
  }

  // A phrase of figures that are not results of the run.
  void given(const std::string& phrase) { find(phrase, "a given of the example"); }

  // Every number of the prose belongs to a phrase checked above.
  void expect_every_figure_checked() const {
    // One quote is collected per unchecked figure, so a single failure lists all of them.
    std::string left;
    const std::string& p = prose_;
    for (std::size_t k = 0; k < p.size(); ++k) {
      if (!std::isdigit(static_cast<unsigned char>(p[k]))) continue;
      // A digit right after a letter, digit or underscore belongs to a word such as "H2O" or
      // "log10" and is not a figure; a digit after a blank, a hyphen or a bracket is.
      const bool in_word = k > 0 && (std::isalnum(static_cast<unsigned char>(p[k - 1])) || p[k - 1] == '_');
      // The run takes digits, points and commas, so "0.01-degree" and "2,300" each count as one
      // figure, ending at the hyphen or the blank.
      std::size_t e = k;
      while (e < p.size() && (std::isdigit(static_cast<unsigned char>(p[e])) || p[e] == '.' || p[e] == ',')) ++e;
      // Runs inside words are stepped over as well (k = e), so the "0" of "log10" is never taken
      // as a figure of its own.
      if (!in_word) {
        // Each quote holds up to 30 characters either side of the figure, clipped at the ends of
        // the prose.
        const std::size_t from = k < 30 ? 0 : k - 30;
        left += "\n  \"" + p.substr(from, std::min(e + 30, p.size()) - from) + "\"";
      }
      k = e;
    }
    EXPECT_EQ(left, "") << name_ << ": these figures belong to no phrase of the test (check them against the run, "
                        << "or name them as givens)";
  }

 private:
  void find(const std::string& phrase, const char* what) {
    // The text check flattens only white space, so the phrase must match the text's characters
    // exactly, backticks, link targets and case included.
    const std::string p = one_line(phrase);
    EXPECT_NE(text_.find(p), std::string::npos) << name_ << " lacks \"" << p << "\" (" << what << ")";
    // The marking uses the phrase's prose form, built as prose_ was, and overwrites each
    // occurrence with as many '#', so the figure scan finds no digits there; a phrase met only in
    // a table row passes the text check but marks nothing.
    const std::string q = prose_form(phrase);
    // The emptiness test ends the loop for an all-code phrase: an empty q would be found again at
    // `at` on each pass, replacing nothing.
    for (auto at = prose_.find(q); !q.empty() && at != std::string::npos; at = prose_.find(q, at)) {
      prose_.replace(at, q.size(), q.size(), '#');
    }
  }

  // The path as given, used only in failure messages.
  std::string name_;
  std::string text_;
  // Changed by every find, which is why result and given are not const and why
  // expect_every_figure_checked must follow the last phrase of its document.
  std::string prose_;
};

// The first row of `rows` (from `from`) for which `test` holds; rows.size()
// if none.
template <typename Test>
std::size_t first_row(const std::vector<property_row>& rows, Test test, std::size_t from = 0) {
  // Starts at `from`, so a caller can look past an earlier match; the end value rows.size() must
  // be checked before it is used as an index.
  for (std::size_t k = from; k < rows.size(); ++k)
    if (test(rows[k])) return k;
  return rows.size();
}

// The balance column's figure when it is the same at every row, else a
// text that no README holds.
std::string balance_of_every_row(const std::vector<property_row>& rows) {
  // The comparison is exact: a change in the last bit at any row makes the returned text one that
  // no README holds, and the phrase fails.
  for (const auto& r : rows)
    if (r.at("balance") != rows.front().at("balance")) return "(not the same at every row)";
  return fixed(rows.front().at("balance"), 2);
}

// The particle file of minute `minute`.
std::vector<particle_row> particles_at(const std::string& key, int minute) {
  char name[64];
  // The minute is zero-padded to six digits: key "GALI" and minute 60 name
  // "GALI_particles_000060.txt", read from the working directory.
  std::snprintf(name, sizeof name, "%s_particles_%06d.txt", key.c_str(), minute);
  return read_particles(name);
}

// The first minute (of the particle files every `every` minutes up to
// `last`) at which `test` holds for some particle (`all` false) or for
// every particle (`all` true); -1 if never.
template <typename Test>
int first_minute(const std::string& key, int every, int last, bool all, Test test) {
  // Minutes 0, every, 2 * every and so on up to and including last: every 60 up to 2160 reads 37
  // files, hours 0 to 36.
  for (int m = 0; m <= last; m += every) {
    const auto ps = particles_at(key, m);
    const bool some = std::any_of(ps.begin(), ps.end(), test);
    // all_of holds on an empty list, so the emptiness test keeps a file with no particles from
    // counting as "every particle"; any_of on it is already false.
    const bool each = !ps.empty() && std::all_of(ps.begin(), ps.end(), test);
    if (all ? each : some) return m;
  }
  return -1;
}

// Minutes read as hours with at most two decimals: 90 reads 1.5, 120 reads 2, and first_minute's
// -1 reads "(never)", which no text holds.
std::string hours(int minutes) { return minutes < 0 ? "(never)" : trimmed(minutes / 60.0); }

// Runs the example `name` of key `key` in the working directory; returns
// its standard output.
std::string run_example(const std::string& name, const std::string& key) {
  copy_example(name);
  const auto r = run_orvel(std::filesystem::current_path(), key);
  // A nonzero status fails the test with the run's standard error shown, but the output is still
  // returned for the checks that follow.
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// Sets every speed of the wind series `file` (lines "speed direction") to
// `speed`.
void set_wind(const std::string& file, double speed) {
  std::string out;
  for (const auto& line : split_lines(read_file(file))) {
    double w = 0.0, d = 0.0;
    // Lines that are empty, begin with '*' or '/', or do not start with two numbers are copied as
    // they stand, so headers and comments of the series survive.
    if (!line.empty() && line[0] != '*' && line[0] != '/' && std::sscanf(line.c_str(), "%lf %lf", &w, &d) == 2) {
      // Each line is rewritten from its two numbers alone, both with one decimal: "8.5 270" at
      // speed 0 becomes "0.0 270.0", and any text after the two numbers is dropped.
      out += fixed(speed, 1) + " " + fixed(d, 1) + "\n";
    } else {
      out += line + "\n";
    }
  }
  write_file(file, out);
}

TEST(ExampleFigures, FloatingObjectReadmeHoldsTheRunsFigures) {
  temp_dir dir;
  run_example("costa_da_morte", "GALI");
  // State 0 is taken as beached, in line with the README's given "(state 1 afloat, 0 beached)".
  auto beached = [](const particle_row& p) { return p.state == 0; };
  doc_figures readme("examples/costa_da_morte/README.md");
  // Both hours come from the hourly particle files up to minute 2160: the first file with any
  // beached particle, then the first with all of them beached; either one never reached prints
  // "(never)" and fails the phrase.
  readme.result("comes ashore south of Cabo Vilán (Camariñas) from {} hours, and from {} hours every particle is beached",
                {hours(first_minute("GALI", 60, 2160, false, beached)), hours(first_minute("GALI", 60, 2160, true, beached))});
  readme.given("a floating object, represented by 200 particles over a 200 m square, is released 6.5 km off the "
               "coast of Galicia at 9.36 W, 42.97 N.");
  readme.given("GSHHG 2.3.7 (P. Wessel and W. H. F. Smith, LGPL-3+)");
  readme.given("a poleward slope current of up to 0.18 m/s centred on 9.5 W, and a wind of 6 to 10 m/s");
  readme.given("(state 1 afloat, 0 beached)");
  readme.given("for each 0.01-degree cell holding floating particles, its centre, the percentage of the 200 particles");
  // Comes after every phrase of this README, since only figures already marked in prose_ are
  // excused.
  readme.expect_every_figure_checked();

  // The top README and physics.md get no figure scan, only the phrases that quote this run.
  doc_figures top("README.md");
  top.result("A floating object drifts north and comes ashore south of Cabo Vilán from {} h",
             {hours(first_minute("GALI", 60, 2160, false, beached))});
}

TEST(ExampleFigures, OilReadmeHoldsTheRunsFigures) {
  temp_dir dir;
  run_example("costa_da_morte_oil", "MORT");
  const auto rows = read_property_rows("MORT_properties_001.txt");
  // 49 rows, which the checks below read as hours 0 to 48, row k holding hour k.
  ASSERT_EQ(rows.size(), 49u);
  // The row index is taken from the time column, so this relies on row k being hour k; it finds
  // the first hour whose area equals the next hour's, from which the README says area and
  // thickness stay fixed.
  const std::size_t spread_end = first_row(rows, [&](const property_row& r) {
    const auto k = static_cast<std::size_t>(r.at("time"));
    return k + 1 < rows.size() && rows[k + 1].at("area") == r.at("area");
  });
  // Asserted because rows[spread_end] is read below; none_afloat is asserted for the same reason.
  ASSERT_LT(spread_end, rows.size());
  // Both maxima start from 0, below any density or viscosity, so they end as the largest values of
  // the 49 rows.
  double densest = 0.0, most_viscous = 0.0;
  for (const auto& r : rows) {
    densest = std::max(densest, r.at("density"));
    most_viscous = std::max(most_viscous, r.at("kinematic_viscosity"));
  }
  const std::size_t ashore = first_row(rows, [](const property_row& r) { return r.at("beached (kg)") > 0.0; });
  const std::size_t none_afloat = first_row(rows, [](const property_row& r) { return r.at("surface (kg)") == 0.0; });
  ASSERT_LT(none_afloat, rows.size());
  // The first hour whose evaporated percentage equals the last row's exactly.
  const std::size_t at_most =
      first_row(rows, [&](const property_row& r) { return r.at("evaporated (%)") == rows.back().at("evaporated (%)"); });
  // The hour from which nothing more disperses.
  const std::size_t dispersion_stops = first_row(rows, [&](const property_row& r) {
    return r.at("dispersed (kg)") == rows.back().at("dispersed (kg)");
  });

  doc_figures readme("examples/costa_da_morte_oil/README.md");
  // Areas go to three significant figures through grouped, and the thickness is multiplied by 1000
  // for millimetres, one decimal at the start and none at the end of spreading.
  readme.result("the slick grows from {} m2 to {} m2 while it spreads and thins from {} mm to {} mm; both stay fixed "
                "once spreading stops at {} hours",
                {grouped(rows[0].at("area"), 3), grouped(rows[spread_end].at("area"), 3),
                 fixed(rows[0].at("thickness") * 1000.0, 1), fixed(rows[spread_end].at("thickness") * 1000.0, 0),
                 std::to_string(spread_end)});
  // "0" only when the last row's area and thickness are both exactly 0; otherwise "(not 0)" fails
  // the phrase.
  readme.result("and read {} once nothing floats", {rows.back().at("area") == 0.0 && rows.back().at("thickness") == 0.0
                                                        ? "0"
                                                        : "(not 0)"});
  readme.result("once nothing floats the column reads {}", {fixed(rows.back().at("emulsified (%)"), 0)});
  readme.result("fast at first ({} % in the first hour)", {fixed(rows[1].at("evaporated (%)"), 0)});
  readme.result("to {} % by {} hours", {fixed(rows.back().at("evaporated (%)"), 2), std::to_string(at_most)});
  // rows[24] is hour 24, the end of the first day.
  readme.result("nears its maximum of {} % within a day", {fixed(rows[24].at("emulsified (%)"), 0)});
  readme.result("the density (to {} kg/m3) and the viscosity (to about {} cSt)",
                {fixed(densest, 0), grouped(most_viscous, 2)});
  readme.result("drive {} % of the oil into the water column in the first {} hours; after that the emulsion is too "
                "viscous",
                {fixed(rows.back().at("dispersed (%)"), 2), std::to_string(dispersion_stops)});
  // ashore and none_afloat are row indices, printed as hours because row k is hour k.
  readme.result("the `beached` columns rise from {} hours, and from {} hours nothing floats ({} % of the oil ashore",
                {std::to_string(ashore), std::to_string(none_afloat), fixed(rows.back().at("beached (%)"), 2)});
  readme.result("ashore south of Cabo Vilán as the wind veers westerly, between about {} and {} hours",
                {std::to_string(ashore), std::to_string(none_afloat)});
  readme.result("the `balance (%)` column reads {} at every row", {balance_of_every_row(rows)});
  // Givens are only searched and their digits marked; nothing compares them with the run.
  readme.given("300 t (333 m3) of a medium crude of 900 kg/m3 and 200 cSt at the sea temperature of 15 C is released "
               "at time 0, 6.5 km off the coast of Galicia at 9.36 W, 42.97 N, and represented by 500 particles.");
  readme.given("the current and 3 % of the wind");
  readme.given("Waves of 1.5 to 2 m and the wind of 8 to 11 m/s");
  readme.given("the oil's maximum of 30 %");
  readme.given("(above about 2,300 cSt every droplet class is 70 micrometres or larger");
  readme.given("the released 300 t");
  readme.given("(1 afloat, 0 beached)");
  readme.given("for each 0.01-degree cell holding floating oil");
  readme.given("the percentage of the 500 particles in it and their number.  At time 0 the cells hold the 300 t: their "
               "mass per area times their area (about 0.9 km2 each) adds up to it");
  readme.expect_every_figure_checked();

  doc_figures top("README.md");
  top.result("300 t of crude spreads, weathers (evaporation, emulsion, dispersion) and comes ashore from {} h",
             {std::to_string(ashore)});
  doc_figures physics("docs/physics.md");
  // physics.md quotes hour 24 of the same run with its own wind.
  physics.result("with its own wind {} % at 24 h ({} % dispersed, {} kg)",
                 {fixed(rows[24].at("evaporated (%)"), 2), fixed(rows[24].at("dispersed (%)"), 2),
                  fixed(rows[24].at("dispersed (kg)"), 0)});

  // The example with every wind line at 0, 0.5 and 1 m/s.
  std::vector<std::vector<property_row>> calm;
  // Each pass rewrites the wind file in place and reruns; the property file is read before the
  // next run overwrites it, so calm[0], calm[1] and calm[2] hold 0, 0.5 and 1 m/s.
  for (double speed : {0.0, 0.5, 1.0}) {
    set_wind("lstwinds.pre", speed);
    run_ok("MORT");
    calm.push_back(read_property_rows("MORT_properties_001.txt"));
    ASSERT_EQ(calm.back().size(), 49u);
  }
  physics.result("The oil example with every wind line at 0 m/s evaporates {} % at 24 h and {} % at 48 h in 2-D",
                 {fixed(calm[0][24].at("evaporated (%)"), 2), fixed(calm[0][48].at("evaporated (%)"), 2)});
  physics.result("as at 0.5 and 1 m/s (2-D {} % and {} % at 24 h",
                 {fixed(calm[1][24].at("evaporated (%)"), 2), fixed(calm[2][24].at("evaporated (%)"), 2)});
}

TEST(ExampleFigures, BlowoutReadmeHoldsTheRunsFigures) {
  temp_dir dir;
  run_example("costa_da_morte_blowout", "WELL");
  const auto rows = read_property_rows("WELL_properties_001.txt");
  ASSERT_EQ(rows.size(), 49u);
  // The first hour with no mass left in the water column, so all_up - 1 is the last hour in which
  // droplets still rise.
  const std::size_t all_up = first_row(rows, [](const property_row& r) { return r.at("column (kg)") == 0.0; });
  ASSERT_LT(all_up, rows.size());
  // Minute 2880 is hour 48, the last particle file of the run.
  const auto end = particles_at("WELL", 2880);
  const auto beached_count = std::count_if(end.begin(), end.end(), [](const particle_row& p) { return p.state == 0; });
  // The README names both hours only when the column percentage is exactly the same at rows 6 and
  // 7; otherwise "(6, 7)" fails the phrase.
  const std::string same_at_6_and_7 = rows[6].at("column (%)") == rows[7].at("column (%)") ? "6 and 7" : "(6, 7)";

  doc_figures readme("examples/costa_da_morte_blowout/README.md");
  // trimmed drops trailing zeros, so 12.50 % prints as 12.5 and 4.00 % as 4.
  readme.result("fall from {} % to 0 in these hours ({} % still rising at 1 hour, {} % at 3 hours, {} % at {} hours)",
                {trimmed(rows[0].at("column (%)")), trimmed(rows[1].at("column (%)")), trimmed(rows[3].at("column (%)")),
                 trimmed(rows[6].at("column (%)")), same_at_6_and_7});
  readme.result("At 1 hour the {} % afloat has lost {} % of the release to the air; at 3 hours {} % has evaporated "
                "while {} % still rises",
                {fixed(rows[1].at("surface (%)"), 0), fixed(rows[1].at("evaporated (%)"), 2),
                 fixed(rows[3].at("evaporated (%)"), 2), trimmed(rows[3].at("column (%)"))});
  // The row 0 area is the disc at the jet end, in whole m2.
  readme.result("the jet-end disc, {} m2", {fixed(rows[0].at("area"), 0)});
  readme.result("({} % at 8 hours, {} % at 12 hours)",
                {fixed(rows[8].at("evaporated (%)"), 1), fixed(rows[12].at("evaporated (%)"), 1)});
  readme.result("{} % at a day and {} % at 48 hours",
                {fixed(rows[24].at("evaporated (%)"), 1), fixed(rows[48].at("evaporated (%)"), 1)});
  readme.result("reaches its maximum of {} % within a day", {fixed(rows[24].at("emulsified (%)"), 0)});
  readme.result("natural dispersion takes {} %, {} % of it in the first four hours",
                {fixed(rows[48].at("dispersed (%)"), 2), fixed(rows[4].at("dispersed (%)"), 2)});
  // The beaching hour comes from the hourly particle files up to minute 2880, the count of beached
  // particles from the last file, and the mass share from row 48.
  readme.result("comes ashore near Laxe from {} hours, and at 48 hours {} of the 200 particles are beached ({} % of "
                "the mass)",
                {hours(first_minute("WELL", 60, 2880, false, [](const particle_row& p) { return p.state == 0; })),
                 std::to_string(beached_count), fixed(rows[48].at("beached (%)"), 0)});
  // The same onset, taken instead from the first row with beached mass.
  readme.result("Ashore (from {} hours)", {std::to_string(first_row(rows, [](const property_row& r) {
                  return r.at("beached (kg)") > 0.0;
                }))});
  readme.result("Rising (0 to {} hours)", {std::to_string(all_up - 1)});
  readme.result("the 440 t at every row (`balance (%)` {})", {balance_of_every_row(rows)});
  readme.given("a well at 9.45 W, 42.97 N, under 290 m of water on the slope off Fisterra, blows out 500 m3 (440 t) of "
               "a light crude of 880 kg/m3 and 20 cSt.");
  readme.given("240 m deep on a disc of 15 m radius");
  readme.given("as 200 droplets whose diameters (0.4 to 5.6 mm, median 1.5 mm) and rise speeds (9 to 149 mm/s)");
  readme.given("(plus a vertical random walk of 0.001 m2/s)");
  readme.given("the smallest, 0.4 mm at 9.1 mm/s, after 240 / 0.0091 s = 7.3 hours");
  readme.given("6 cm/s north-north-east); afloat, with the surface current field and 3 % of the wind");
  readme.given("A 3-D slick does not spread: it evaporates and disperses over the 700 m square");
  readme.given("(the oil's maximum is 40 %)");
  readme.given("Weathering (from the first hour)");
  readme.given("(hourly positions, depths and states: 5 in the water column, 1 afloat, 0 beached)");
  readme.given("at time 0 nothing floats");
  readme.expect_every_figure_checked();

  doc_figures top("README.md");
  // The top README uses the same last rising hour and the day's evaporation rounded to whole
  // percent.
  top.result("droplets rise from the jet end at 240 m for up to {} h, the oil weathers as it comes up ({} % evaporated "
             "in a day)",
             {std::to_string(all_up - 1), fixed(rows[24].at("evaporated (%)"), 0)});
  doc_figures physics("docs/physics.md");
  physics.result("the blowout example disperses {} % by 24 h", {fixed(rows[24].at("dispersed (%)"), 2)});
}

TEST(ExampleFigures, BenzeneReadmeHoldsTheRunsFigures) {
  temp_dir dir;
  const std::string out = run_example("costa_da_morte_benzene", "BENZ");
  const auto rows = read_property_rows("BENZ_properties_001.txt");
  // 37 rows, 10 minutes apart (row 1's time times 60 gives its minute), so minutes 0 to 360.
  ASSERT_EQ(rows.size(), 37u);
  const std::size_t gone = first_row(rows, [](const property_row& r) { return r.at("surface (kg)") == 0.0; });
  // Asserted because rows[gone] and rows[gone - 1] are read below.
  ASSERT_LT(gone, rows.size());
  // From the first particle file after the slick is gone, every particle is
  // in the air but those that hold the dissolved benzene in the water, and
  // stays so; the farthest from the release (9.30 W, 42.97 N).
  const int in_air = first_minute("BENZ", 30, 360, true,
                                  [](const particle_row& p) { return p.state == 4 || p.state == 5; });
  double farthest_km = 0.0;
  // An int used as a flag: it starts true and is cleared by any particle that breaks the rule, and
  // stays cleared.
  int settled_after = 1;
  const auto states_at_end = particles_at("BENZ", 360);
  // With in_air at -1 the scan starts at minute 0, where some particle is neither in the air nor
  // in the water, so the flag clears and the phrases read "(not all)".
  for (int m = std::max(in_air, 0); m <= 360; m += 30) {
    const auto ps = particles_at("BENZ", m);
    for (std::size_t k = 0; k < ps.size(); ++k) {
      const auto& p = ps[k];
      // Particles are matched to the last file by their index k, so each must already hold its
      // final state, 4 or 5, at every scanned file; a last file with fewer particles clears the
      // flag.
      settled_after = settled_after && (p.state == 4 || p.state == 5) && k < states_at_end.size() &&
                      p.state == states_at_end[k].state;
      // West longitudes are negative, so lon + 9.30 is the offset from 9.30 W; both offsets become
      // metres at the release latitude and the distance km, kept at its largest over every
      // particle of every scanned file.
      const double dx = (p.lon + 9.30) * metres_per_degree_lon(42.97);
      const double dy = (p.lat - 42.97) * metres_per_degree;
      farthest_km = std::max(farthest_km, std::hypot(dx, dy) / 1000.0);
    }
  }
  std::size_t in_water = 0;
  for (const auto& p : states_at_end) in_water += p.state == 5 ? 1 : 0;
  // Reads the last file again, so count equals states_at_end.size(); count - in_water is the
  // number in the air.
  const std::size_t count = particles_at("BENZ", 360).size();

  doc_figures readme("examples/costa_da_morte_benzene/README.md");
  // The class line is checked in the program's output and, as a code span, in the README; its
  // prose form is empty, so it marks nothing, its digits already being out of prose_ as code.
  EXPECT_NE(out.find("Spill 1: behaviour class 3, evaporator"), std::string::npos) << out;
  readme.given("`Spill 1: behaviour class 3, evaporator`");
  // The minutes come from the time column: row 1 at 1/6 hour prints 10.
  readme.result("{} % is gone at {} minutes and {} % at {} minutes, when nothing floats any more",
                {fixed(rows[1].at("evaporated (%)"), 2), fixed(rows[1].at("time") * 60.0, 0),
                 fixed(rows[gone].at("evaporated (%)"), 2), fixed(rows[gone].at("time") * 60.0, 0)});
  // gone - 1 is the last row that still has benzene afloat.
  readme.result("{} % dissolves before the slick is gone", {fixed(rows[gone - 1].at("dissolved (%)"), 2)});
  readme.result("{} % is still dissolved at 6 hours", {fixed(rows.back().at("dissolved (%)"), 2)});
  readme.result("whatever it dissolved from ({} % by 6 hours)", {fixed(rows.back().at("volatilized (%)"), 2)});
  readme.result("From {} hours on {} of the {} particles are in the air (state 4) and {} holds the dissolved benzene "
                "in the water (state 5), all within {} km of the release",
                {settled_after ? hours(in_air) : "(not all)", std::to_string(count - in_water), std::to_string(count),
                 std::to_string(in_water), fixed(farthest_km, 1)});
  readme.result("the 10 t at every row (`balance (%)` {})", {balance_of_every_row(rows)});
  readme.given("10 t of benzene (876 kg/m3, 0.7 cSt, 1780 mg/L, 12.7 kPa, 78.11 g/mol) at 9.30 W, 42.97 N, about 2 km "
               "off the Costa da Morte, in a westerly wind of 7 m/s and waves of 1 m.");
  readme.given("SI factor a = 0.0048 (record 4)");
  readme.given("(the rows then show an area and a thickness of 0)");
  readme.given("degrades (0.1 per day)");
  readme.given("0.01-degree cell");
  readme.given("every 10 minutes");

  doc_figures new_area("docs/new-area.md");
  new_area.result("in the benzene example every particle but {} is in the air from {} hours on, within {} km of the "
                  "release",
                  {std::to_string(in_water), settled_after ? hours(in_air) : "(not all)", fixed(farthest_km, 1)});

  doc_figures top("README.md");
  top.result("10 t of benzene 2 km off the coast: {} % evaporates within {} minutes",
             {fixed(rows[gone].at("evaporated (%)"), 2), fixed(rows[gone].at("time") * 60.0, 0)});

  // The same run with steps of 10 s.
  replace_line("BENZ.run", "300.", "10.");
  run_ok("BENZ");
  const auto fine = read_property_rows("BENZ_properties_001.txt");
  ASSERT_EQ(fine.size(), 37u);
  readme.result("(steps of 10 s give {} % at 10 minutes)", {fixed(fine[1].at("evaporated (%)"), 2)});
  // The scan follows the phrase of the finer run, so its figure is marked first.
  readme.expect_every_figure_checked();
}

TEST(ExampleFigures, DissolverReadmeHoldsTheRunsFigures) {
  temp_dir dir;
  const std::string out = run_example("costa_da_morte_dissolver", "DISS");
  const auto rows = read_property_rows("DISS_properties_001.txt");
  // 25 rows, hours 0 to 24.
  ASSERT_EQ(rows.size(), 25u);
  // Needs the surface mass to be exactly 0 at every row, else the phrase gets "(some reach the
  // surface)" and fails.
  const std::string never_afloat =
      std::all_of(rows.begin(), rows.end(), [](const property_row& r) { return r.at("surface (kg)") == 0.0; })
          ? "none reaches the surface"
          : "(some reach the surface)";
  // The northward drift of the centre of mass over the day, degrees of latitude turned into km.
  const double north_km = (rows[24].at("centre_of_mass_lat") - rows[0].at("centre_of_mass_lat")) * metres_per_degree / 1000.0;

  doc_figures readme("examples/costa_da_morte_dissolver/README.md");
  EXPECT_NE(out.find("Spill 1: behaviour class 10, dissolver"), std::string::npos) << out;
  readme.given("`Spill 1: behaviour class 10, dissolver`");
  const std::string sizes = "Spill 1: released at 95 m, its droplets take the sizes of droplets entrained by breaking "
                            "waves, 5 classes from 11 to 63.4 micrometres; the largest dissolves in 5.7 s in still water";
  // The sizes line must match the program's output and the README's code span character for
  // character.
  EXPECT_NE(out.find(sizes), std::string::npos) << out;
  readme.given("`" + sizes + "`");
  readme.result("that rise at a few centimetres an hour: {} (so nothing evaporates", {never_afloat});
  readme.result("{} % is dissolved at 1 hour, the rest has degraded", {fixed(rows[1].at("dissolved (%)"), 2)});
  readme.result("{} % is still dissolved at 6 hours, {} % at 12 hours and {} % at 24 hours (exp(-0.05)), {} % has "
                "degraded",
                {fixed(rows[6].at("dissolved (%)"), 2), fixed(rows[12].at("dissolved (%)"), 2),
                 fixed(rows[24].at("dissolved (%)"), 2), fixed(rows[24].at("degraded (%)"), 1)});
  readme.result("carries the cloud {} km north in the day", {fixed(north_km, 1)});
  readme.result("the 20 t at every row (`balance (%)` {})", {balance_of_every_row(rows)});
  readme.given("a wreck on the sea floor, 104 m deep at 9.36 W, 42.97 N, 6.5 km off the Costa da Morte, leaks 20 t of "
               "n-butanol (810 kg/m3, 3.6 cSt, 73,000 mg/L, 0.9 kPa, 74.12 g/mol) 95 m deep over a 50 m square.");
  readme.given("fine droplets (11 micrometres,");
  readme.given("drops of 3 mm of n-butanol would rise the 95 m in about a quarter of an hour");
  readme.given("A droplet of 11 micrometres in still water is gone in rho d^2 / (8 D S) = 0.17 s, so the whole 20 t "
               "dissolves within the first 5-minute step");
  readme.given("degrades at 0.05 per day");
  readme.given("5 cm/s northward)");
  readme.given("states: 1 afloat, 5 in the water column, 0 beached");
  readme.given("0.01-degree cell");
  readme.expect_every_figure_checked();

  doc_figures new_area("docs/new-area.md");
  // docs/new-area.md quotes the sedimented mass at hour 24 to one decimal.
  new_area.result("The dissolver example (10 mg/L, log Kow 0.88) sorbs {} kg of its 20 t",
                  {fixed(rows[24].at("sedimented (kg)"), 1)});

  doc_figures top("README.md");
  top.result("its fine droplets dissolve in the water column within minutes, {} % dissolved at 1 h",
             {fixed(rows[1].at("dissolved (%)"), 1)});
}

// The case of docs/new-area.md: uniform forcing, so the drift has a hand
// value, the current and 3 % of the wind, 0.10 + 0.21 m/s from the
// south-east, turned into degrees with the grid's mean latitude.
TEST(ExampleFigures, GulfReadmeAndTheNewAreaPathHoldTheRunsFigures) {
  temp_dir dir;
  run_example("gulf_of_mexico", "GULF");
  const auto rows = read_property_rows("GULF_properties_001.txt");
  ASSERT_EQ(rows.size(), 121u);
  // The current plus 3 % of the 7 m/s wind: 0.10 + 0.21 = 0.31 m/s.
  const double speed = 0.10 + 0.03 * 7.0;
  // From the south-east the drift runs north-west, west and north parts equal: 0.31 m/s times
  // 86400 s is 26,784 m in a day, divided by sqrt(2) about 18,939 m on each axis.
  const double metres = speed * 86400.0 / std::sqrt(2.0);
  // Going west lowers the longitude and going north raises the latitude; longitude metres are
  // turned into degrees at the grid's mean latitude of 29.5 N.
  const double hand_lon = -88.39 - metres / metres_per_degree_lon(29.5);
  const double hand_lat = 28.74 + metres / metres_per_degree;
  // The run's centre must lie within 5e-4 degrees of the hand value on both axes, whatever the
  // texts say.
  EXPECT_NEAR(rows[24].at("centre_of_mass_lon"), hand_lon, 5e-4);
  EXPECT_NEAR(rows[24].at("centre_of_mass_lat"), hand_lat, 5e-4);
  // Same rule as in the oil test: the first hour whose area equals the next hour's, row k being
  // hour k.
  const std::size_t spread_end = first_row(rows, [&](const property_row& r) {
    const auto k = static_cast<std::size_t>(r.at("time"));
    return k + 1 < rows.size() && rows[k + 1].at("area") == r.at("area");
  });
  const std::size_t at_most =
      first_row(rows, [&](const property_row& r) { return r.at("evaporated (%)") == rows.back().at("evaporated (%)"); });
  const std::size_t ashore = first_row(rows, [](const property_row& r) { return r.at("beached (kg)") > 0.0; });
  // The longitude is negated and printed with four decimals, to stand before "W".
  auto lon = [](const property_row& r) { return fixed(-r.at("centre_of_mass_lon"), 4); };
  auto lat = [](const property_row& r) { return fixed(r.at("centre_of_mass_lat"), 4); };

  doc_figures readme("examples/gulf_of_mexico/README.md");
  // Both km figures are the same metres with two decimals: about 18,939 m prints 18.94.
  readme.result("{} km west and {} km north in a day, which at the grid's mean latitude of 29.5 N puts the centre at {} "
                "W, {} N by hand; the run's centre of mass at 24 hours is {} W, {} N",
                {fixed(metres / 1000.0, 2), fixed(metres / 1000.0, 2), fixed(-hand_lon, 4), fixed(hand_lat, 4),
                 lon(rows[24]), lat(rows[24])});
  // The start area goes to two significant figures, the end area to three.
  readme.result("The slick spreads for {} hours, from {} m2 to {} m2; it evaporates {} % in the first hour, {} % in a "
                "day and the oil's maximum of 30 % by {} hours, takes up water to {} % within a day and disperses {} %",
                {std::to_string(spread_end), grouped(rows[0].at("area"), 2), grouped(rows[spread_end].at("area"), 3),
                 fixed(rows[1].at("evaporated (%)"), 2), fixed(rows[24].at("evaporated (%)"), 2),
                 std::to_string(at_most), fixed(rows[24].at("emulsified (%)"), 0),
                 fixed(rows.back().at("dispersed (%)"), 2)});
  // Row 120 is the last row, hour 120.
  readme.result("oil comes ashore from {} hours, and at 120 hours {} % of the oil is beached and {} % still afloat, its "
                "centre of mass at {} W, {} N",
                {std::to_string(ashore), fixed(rows[120].at("beached (%)"), 2), fixed(rows[120].at("surface (%)"), 2),
                 lon(rows[120]), lat(rows[120])});
  readme.result("the 500 t at every row (`balance (%)` {})", {balance_of_every_row(rows)});
  readme.given("500 t of a medium crude of 900 kg/m3 and 200 cSt is spilt at the surface at the Deepwater Horizon "
               "site, 88.39 W, 28.74 N, and followed for five days with 500 particles in 2-D.");
  readme.given("a current of 0.10 m/s and a wind of 7 m/s, both from the south-east, and waves of 1 m.");
  readme.given("The current and 3 % of the wind carry the slick north-west at 0.31 m/s");
  readme.given("GSHHG 2.3.7 (P. Wessel and W. H. F. Smith, LGPL-3+)");
  readme.given("presence per cell, every 6 hours)");
  // Cross-checks the particle files against the property rows: with files every 60 minutes hours()
  // prints whole hours such as "34", which must equal the first row with beached mass.
  EXPECT_EQ(hours(first_minute("GULF", 60, 7200, false, [](const particle_row& p) { return p.state == 0; })),
            std::to_string(ashore));
  readme.expect_every_figure_checked();

  doc_figures top("README.md");
  top.result("500 t of crude at the Deepwater Horizon site under uniform forcing comes ashore on Breton Island from {} h",
             {std::to_string(ashore)});

  doc_figures path("docs/new-area.md");
  path.result("the run's centre of mass at 24 h is {} W, {} N", {lon(rows[24]), lat(rows[24])});
  path.result("0.1950 degrees of longitude and 0.1701 of latitude, {} W, {} N", {fixed(-hand_lon, 4), fixed(hand_lat, 4)});
  path.result("The slick spreads for {} hours ({} to {} m2), evaporates {} % in the first hour, {} % in a day and its "
              "maximum of 30 % by {} h, takes up water to {} % within a day, and disperses {} %",
              {std::to_string(spread_end), grouped(rows[0].at("area"), 2), grouped(rows[spread_end].at("area"), 3),
               fixed(rows[1].at("evaporated (%)"), 1), fixed(rows[24].at("evaporated (%)"), 1), std::to_string(at_most),
               fixed(rows[24].at("emulsified (%)"), 0), fixed(rows.back().at("dispersed (%)"), 2)});
  path.result("oil comes ashore from {} h on Breton Island", {std::to_string(ashore)});
  // Here the centre of mass at 120 h is printed with two decimals only.
  path.result("at 120 h {} % of the oil is beached there and {} % still afloat, {} W, {} N",
              {fixed(rows[120].at("beached (%)"), 2), fixed(rows[120].at("surface (%)"), 2), fixed(-rows[120].at("centre_of_mass_lon"), 2),
               fixed(rows[120].at("centre_of_mass_lat"), 2)});

  // The horizontal diffusivity at 1, 10 (the example's) and 100 m2/s.
  std::vector<std::vector<property_row>> kh;
  // now holds the diffusivity standing in GULF.cfg: the passes replace the example's 10.0 with
  // 1.0, then 1.0 with 10.0, then 10.0 with 100.0, so kh[0], kh[1] and kh[2] are Kh 1, 10 and 100.
  std::string now = "10.0";
  for (const char* k : {"1.0", "10.0", "100.0"}) {
    // The trailing blank makes the match end right after the value, so "10.0" is not found inside
    // "100.0".
    replace_text("GULF.cfg", "1.0 0.03 0.0 0.0 1 " + now + " ", "1.0 0.03 0.0 0.0 1 " + std::string(k) + " ");
    now = k;
    run_ok("GULF");
    kh.push_back(read_property_rows("GULF_properties_001.txt"));
    ASSERT_EQ(kh.back().size(), 121u);
  }
  // The distance between two runs' centres of mass at one row, in km, both offsets scaled at 29.5
  // N.
  auto apart_km = [&](std::size_t a, std::size_t b, std::size_t row) {
    const double dx = (kh[a][row].at("centre_of_mass_lon") - kh[b][row].at("centre_of_mass_lon")) * metres_per_degree_lon(29.5);
    const double dy = (kh[a][row].at("centre_of_mass_lat") - kh[b][row].at("centre_of_mass_lat")) * metres_per_degree;
    return std::hypot(dx, dy) / 1000.0;
  };
  // The largest of the three pairwise distances at hour 72.
  const double apart_72 = std::max({apart_km(0, 1, 72), apart_km(0, 2, 72), apart_km(1, 2, 72)});
  // Rounded up to hundredths, so the printed bound is not below the largest distance: 0.123 km
  // prints 0.13.
  path.result("give centres of mass within {} km of each other at 72 h", {fixed(std::ceil(apart_72 * 100.0) / 100.0, 2)});
  // apart_km(1, 0, 120) and apart_km(2, 0, 120) measure the Kh 10 and Kh 100 centres from the Kh 1
  // centre.
  path.result("at 120 h, once it meets Breton Island, {}, {} and {} % of the oil is ashore and the centres lie {} and {} "
              "km from that of Kh 1",
              {trimmed(kh[0][120].at("beached (%)")), fixed(kh[1][120].at("beached (%)"), 2),
               fixed(kh[2][120].at("beached (%)"), 2), fixed(apart_km(1, 0, 120), 1), fixed(apart_km(2, 0, 120), 1)});
}

}  // namespace
}  // namespace orvel
