#include "forcing/field_files.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/errors.hpp"
#include "common/text.hpp"
#include "control/data_folder.hpp"
#include "control/input_ranges.hpp"
#include "control/state/var1.hpp"
#include "control/state/var_capas.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_mallasforz.hpp"
#include "control/state/var_run.hpp"
#include "forcing/currents.hpp"
#include "forcing/lists.hpp"
#include "forcing/no_data.hpp"

namespace orvel {
namespace {

// Name array (by address) -> list file it was filled from.
std::vector<std::pair<const void*, std::string>>& origins() {
  static std::vector<std::pair<const void*, std::string>> o;
  return o;
}

// Ranges of the values of a forcing file, as the list reader takes them,
// from the table of input ranges.
class file_ranges {
 public:
  file_ranges(std::initializer_list<std::string_view> names) {
    units_.reserve(names.size());
    for (const auto name : names) {
      const input_range& e = input_range_of(name);
      units_.push_back(e.unit.empty() ? std::string() : " " + std::string(e.unit));
      ranges_.push_back({e.name, e.low, e.high, units_.back()});
    }
  }
  operator std::span<const list_reader::value_range>() const { return ranges_; }

 private:
  std::vector<std::string> units_;
  std::vector<list_reader::value_range> ranges_;
};

// The physical range of each value of a node-list field file.
const file_ranges& field_ranges() {
  static const file_ranges r{"longitude",     "latitude",       "u",           "v",
                             "w",             "correction",     "eastward wind", "northward wind",
                             "wave height",   "wave direction", "wave period"};
  return r;
}
// The nodes of a time-varying current grid may hold any number where they
// are dry: only their positions are held to a range.
const file_ranges& position_ranges() {
  static const file_ranges r{"longitude", "latitude"};
  return r;
}

// The files whose values follow the no-data rule.
bool holds_fill_values(const farray<std::string, 1>& names) {
  for (const auto* a : {&var1.fichvel_u, &var1.fichvel_v, &var1.fichvel_uvw, &var1.fichvel_w, &var1.fichviento,
                        &var1.fichviento_u, &var1.fichviento_v, &var1.fichola, &var1.fichola_hs, &var1.fichola_dir,
                        &var1.fichola_t}) {
    if (a == &names) return true;
  }
  return false;
}

// Node-list files (one node per line) among them.
bool node_list_file(const farray<std::string, 1>& names) {
  if (&names == &var1.fichvel_uvw || &names == &var1.fichvel_w) return true;
  if (&names == &var1.fichviento) return var_cfg.windgridformat__xyz_grid == 1;
  if (&names == &var1.fichola) return var_cfg.wavesgridformat__xyz_grid == 1;
  if (&names == &var1.fichvel_u || &names == &var1.fichvel_v) return var_cfg.currentgridformat__xyz_grid == 1;
  return false;
}

std::string named_by(const farray<std::string, 1>& names, int32_t k) {
  const std::string list = list_origin(names);
  if (list.empty()) return " (entry " + std::to_string(k) + " of " + names.name() + ")";
  return " (named on line " + std::to_string(k) + " of " + list + ")";
}

}  // namespace

void check_row_end(const list_reader& r, const list_reader::record& rec, int32_t row_values) {
  const int32_t left = count_values(rec.rest_of_line());
  if (left == 0) return;
  throw input_error(r.name(), r.line_number(),
                    "a grid row holds " + std::to_string(row_values) + " values, but this line holds " +
                        std::to_string(left) + " more after the row's last one" + decimal_comma_text(rec.line()) +
                        (comma_between_digits(rec.line()) ? "" : ": check the node counts of the grid"));
}

void check_no_more_rows(list_reader& r, int32_t rows) {
  while (!r.at_end()) {
    const int64_t line = r.line_number();
    const std::string text = r.read_line("a line");
    if (count_values(text) == 0) continue;
    throw input_error(r.name(), line,
                      "values after the last of the grid's " + std::to_string(rows) +
                          " rows: the file holds more rows than the grid has (check the node counts of the grid)");
  }
}

void note_list_origin(const farray<std::string, 1>& names, const std::string& list) {
  for (auto& [array, file] : origins()) {
    if (array == &names) {
      file = list;
      return;
    }
  }
  origins().emplace_back(&names, list);
}

std::string list_origin(const farray<std::string, 1>& names) {
  for (const auto& [array, file] : origins())
    if (array == &names) return file;
  return {};
}

std::string listed_path(const farray<std::string, 1>& names, int32_t k) {
  return input_path(trimmed(names(k)));
}

list_reader open_listed_file(const farray<std::string, 1>& names, int32_t k) {
  if (!names.allocated() || k < names.lbound(1) || k > names.ubound(1)) {
    const std::string list = list_origin(names);
    throw input_error(list.empty() ? std::string(names.name()) : list, 0,
                      "record " + std::to_string(k) + " has no file name: the list gives " +
                          std::to_string(names.allocated() ? names.size(1) : 0) + " names");
  }
  if (trimmed(names(k)).empty()) {
    const std::string list = list_origin(names);
    if (list.empty()) throw input_error(names.name(), 0, "entry " + std::to_string(k) + " holds no file name");
    throw input_error(list, k, "blank line where the file name of record " + std::to_string(k) + " belongs");
  }
  const std::string path = listed_path(names, k);
  try {
    list_reader r(path);
    // The values of currents, winds and waves may hold fill values where
    // there is no data (or, on a time-varying grid, any value where the mask
    // says dry): the reader takes them as they stand and the mask and the
    // no-data rule decide (apply_no_data_rule).  Positions, corrections and
    // masks keep their ranges.
    const bool fills = holds_fill_values(names);
    r.finite_only(!fills);
    r.limit_values(fills ? position_ranges() : field_ranges());
    if (fills && node_list_file(names)) r.one_line_records();
    return r;
  } catch (const input_error& e) {
    if (e.line() != 0 || e.file() != path) throw;
    throw input_error(path, 0, e.message() + named_by(names, k));
  }
}

void check_node_lines(const list_reader& r, int64_t nodes, const char* count_name) {
  // A line of empty cells (only commas, tabs and blanks: the empty row of a
  // spreadsheet export) is no node and no blank line: it is named at its own
  // line, before the lines are counted.
  if (std::string_view cells; const int64_t at = r.empty_cells_line(cells)) {
    throw input_error(r.name(), at, empty_cells_text(cells) +
                                        ": a node list has one line of values per node; remove the line");
  }
  // A heading line (column names over the values, as a spreadsheet writes
  // them) is named at once, before the lines are counted.
  std::string_view first;
  if (const int64_t at = r.next_value_line(first); at > 0) {
    const std::size_t start = first.find_first_not_of(" \t\r,");
    const std::size_t end = first.find_first_of(" \t\r,", start);
    double v = 0.0;
    const std::string_view token = first.substr(start, end == std::string_view::npos ? end : end - start);
    if (token.front() != '/' && !parse_double(token, v)) {
      throw input_error(r.name(), at,
                        "the line holds \"" + std::string(trimmed(first)) +
                            "\", not the values of a node: a node list has one line per node and no heading "
                            "line; remove it");
    }
  }
  const int64_t lines = r.value_lines();
  if (lines == nodes) return;
  // Point at the first node line beyond the count, or at the last line.
  const int64_t line = lines > nodes ? r.value_line_number(nodes + 1) : r.value_line_number(lines);
  throw input_error(r.name(), line,
                    "the file holds " + std::to_string(lines) + " node lines, but " + count_name + " = " +
                        std::to_string(nodes) + " nodes: each node has one line");
}

namespace {

// Refuses the first token of `r` that reads as a number but not a finite one.
void check_finite_numbers(const list_reader& r, const std::vector<std::string>& lines) {
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::size_t c = 0;
    const std::string& l = lines[k];
    while (c < l.size()) {
      while (c < l.size() && (l[c] == ' ' || l[c] == ',' || l[c] == '\t' || l[c] == '\r')) ++c;
      std::size_t e = c;
      while (e < l.size() && !(l[e] == ' ' || l[e] == ',' || l[e] == '\t' || l[e] == '\r')) ++e;
      double v = 0.0;
      if (e > c && parse_double(std::string_view(l).substr(c, e - c), v) && !std::isfinite(v)) {
        throw input_error::mismatch(r.name(), static_cast<int64_t>(k) + 1, "a finite real number",
                                    "\"" + l.substr(c, e - c) + "\"");
      }
      c = e;
    }
  }
}

// Lines of `r` from the current one on that hold anything, and the file line
// of the first of them.
int64_t value_lines_left(const list_reader& r, int64_t& first) {
  list_reader rest = r;
  int64_t n = 0;
  first = 0;
  while (!rest.at_end()) {
    const int64_t line = rest.line_number();
    if (count_values(rest.read_line("a line")) == 0) continue;
    if (n++ == 0) first = line;
  }
  return n;
}

// A list or series that holds more entries than its record count reads:
// the rest are never read.  Said with both counts, as an interval or count
// left at an earlier run's value reads the records at the wrong times.
void warn_unread_entries(const list_reader& r, const char* entries, int64_t read, const std::string& reads) {
  int64_t first = 0;
  const int64_t more = value_lines_left(r, first);
  if (more == 0) return;
  std::cerr << "orvel: warning: " << r.name() << ":" << first << ": the file holds " << read + more << " " << entries
            << ", but the run reads the first " << read << " (" << reads << "): the " << more
            << " from this line on are never read; if the file's records come at another interval, give the "
               "interval and the count that match it\n";
}

// `count_name` = count records every `interval` s (`interval_name`), with
// `layers` entries each when more than 1.
std::string records_text(const char* count_name, int64_t count, const char* interval_name, float interval,
                         int64_t layers = 1) {
  return std::string(count_name) + " = " + std::to_string(count) + " records every " +
         value_text(static_cast<double>(interval) / 3600.0, 9) + " h (" + interval_name + ")" +
         (layers > 1 ? ", " + std::to_string(layers) + " layers each" : "");
}

// A uniform series: its numbers finite, `count` records after `headers`
// header lines, each value of each record within its range.  The engine
// reads the series at its first step: a missing or short file is an error
// now, before anything is written.
void check_series_file(const std::string& path, int32_t headers, int32_t count,
                       std::initializer_list<std::string_view> values, const std::string& reads) {
  {
    list_reader r(path);
    std::vector<std::string> lines;
    while (!r.at_end()) lines.push_back(r.read_line("a line"));
    check_finite_numbers(r, lines);
  }
  list_reader r(path);
  for (int32_t h = 1; h <= headers; ++h) r.skip_line("header line " + std::to_string(h));
  for (int32_t i = 1; i <= count; ++i) {
    if (r.at_end()) {
      throw input_error(path, r.line_number() - 1,
                        "the series ends after " + std::to_string(i - 1) + " records, but its count (" +
                            std::to_string(count) + ") needs " + std::to_string(count));
    }
    list_reader::record rec(r);
    for (const auto name : values) {
      const input_range& v = input_range_of(name);
      double x = 0.0;
      if (!rec.item(x, name)) {
        throw input_error(path, r.record_line(), "record " + std::to_string(i) + " ends before its " + std::string(name));
      }
      if (!in_range(v, x)) {
        // A decimal comma splits a value in two: say so rather than
        // refusing the half that lands on the next value.
        const auto taken = static_cast<int32_t>(values.size());
        if (comma_between_digits(rec.line()) && count_values(rec.line()) > taken) {
          throw input_error(path, r.record_line(), too_many_values_text(rec.line(), taken));
        }
        throw input_error(path, r.record_line(), std::string(name) + " = " + value_text(x) + ": must be " + allowed_text(v));
      }
    }
    check_values_left(r, rec, static_cast<int32_t>(values.size()));
  }
  warn_unread_entries(r, "records", count, reads);
}

// The names of `lines` records of a forcing list: the list exists, holds
// them, no line is blank and every file named exists.  Names beyond them
// are warned of.
void check_list(const std::string& list, int64_t lines, const char* count_name, const std::string& reads) {
  list_reader r(list);
  std::error_code ec;
  for (int64_t k = 1; k <= lines; ++k) {
    if (r.at_end()) {
      throw input_error(list, r.line_number() - 1,
                        "the list holds " + std::to_string(k - 1) + " file names, but " + count_name + " needs " +
                            std::to_string(lines));
    }
    const std::string line = r.read_line("a file name");
    const std::string name = listed_file_name(list, r.record_line(), line);
    if (name.empty()) {
      throw input_error(list, r.record_line(), "blank line where the file name of record " + std::to_string(k) + " belongs");
    }
    const std::string path = input_path(name);
    if (!std::filesystem::is_regular_file(path, ec)) {
      throw input_error(list, r.record_line(), "names the file \"" + path + "\", which does not exist");
    }
  }
  warn_unread_entries(r, "file names", lines, reads);
}

// The mask of a time-varying current grid's first record, as the start-up
// check reads it from the U node list.
struct first_mask {
  bool read = false;
  mask_cells g;
  farray<int32_t, 2> m{"mask of the first current record"};
};

// The first file of a node-list forcing: its node lines against the count,
// its numbers finite and the values of its `columns` (by name, in order)
// within their ranges, and its nodes those of a regular grid (the caller
// checks the files of regular grids only).  A record takes `taken` values
// (the columns when 0; four or five, as the first line has, when -1).
// On a time-varying current grid `mask` is the mask of the first record:
// the U list (the first read) gives it by the indicator after its
// columns, and the values of every list at the nodes it marks 0 are no
// current whatever they are, as the readers take them.
void check_first_node_file(const std::string& list, int64_t nodes, const char* count_name,
                           std::initializer_list<std::string_view> named, const char* grid_switch,
                           const char* kind, int32_t taken = 0, first_mask* mask = nullptr) {
  std::vector<std::string_view> columns(named);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(list, ec)) return;
  list_reader names(list);
  if (names.at_end()) return;
  const std::string name(trimmed(fixlen(names.read_line("a file name"), forcing_name_length)));
  if (name.empty()) return;
  const std::string path = input_path(name);
  if (!std::filesystem::is_regular_file(path, ec)) return;
  list_reader r(path);
  check_node_lines(r, nodes, count_name);
  std::vector<std::string> lines;
  while (!r.at_end()) lines.push_back(r.read_line("a line"));
  // The values of the field may be fill values (no data): the no-data
  // rule decides on them below; the positions keep their ranges.
  list_reader values(path);
  values.limit_values(position_ranges());
  values.one_line_records();
  if (taken == 0) taken = static_cast<int32_t>(columns.size());
  if (taken < 0) {
    // A joint file: four or five values, as its first line has.
    taken = 4;
    for (const auto& l : lines) {
      if (count_values(l) == 0) continue;
      // A decimal comma adds values: the line does not then decide.
      taken = count_values(l) >= 5 && !comma_between_digits(l) ? 5 : 4;
      break;
    }
    // Its fifth value, the vertical current, is held to the rule too.
    if (taken == 5 && columns.size() == 4) columns.push_back("w");
  }
  std::vector<double> lon, lat;
  std::vector<int64_t> node_lines;
  std::vector<std::vector<double>> field(columns.size() > 2 ? columns.size() - 2 : 0);
  // The wet/dry indicators, when this file gives the mask.
  const bool indicator = mask && !mask->read;
  const auto wanted = static_cast<int32_t>(columns.size()) + (indicator ? 1 : 0);
  std::vector<int32_t> wet;
  for (int64_t k = 1; k <= nodes; ++k) {
    list_reader::record rec(values);
    int32_t c = 0;
    try {
      for (const auto column : columns) {
        double x = 0.0;
        if (!rec.item(x, column)) break;
        if (c == 0) lon.push_back(x + 360.0);
        if (c == 1) lat.push_back(x);
        if (c >= 2) field[static_cast<std::size_t>(c - 2)].push_back(x);
        ++c;
      }
      if (indicator && c == static_cast<int32_t>(columns.size())) {
        int32_t v = 1;
        if (rec.item(v, "wet/dry indicator")) {
          check_mask_value(values, v);
          ++c;
        }
        wet.push_back(v);
      }
    } catch (const input_error&) {
      rethrow_naming_comma(values, rec, taken);
    }
    node_lines.push_back(values.record_line());
    // The values of the record beyond the columns checked here.
    std::string more;
    int32_t read = c == wanted ? c : taken + 1;
    while (read < taken && rec.item(more)) ++read;
    if (read == taken) check_values_left(values, rec, taken);
  }
  if (lon.size() == static_cast<std::size_t>(nodes) && lat.size() == lon.size() && nodes >= 1) {
    const auto n = static_cast<int32_t>(nodes);
    const auto order = place_nodes_on_grid(path, lon.data(), lat.data(), node_lines, n, grid_switch);
    std::vector<std::pair<double*, std::string_view>> value_columns;
    auto name = columns.begin() + 2;
    for (auto& f : field) {
      if (f.size() != lon.size()) break;
      put_in_grid_order(f.data(), order);
      value_columns.emplace_back(f.data(), *name++);
    }
    std::vector<char> dry;
    if (indicator && wet.size() == lon.size()) {
      put_in_grid_order(wet.data(), order);
      mask->g = cells_of_u_nodes(n, lon.data(), lat.data());
      mask->m.allocate(std::max(mask->g.nx, 0), std::max(mask->g.ny, 0));
      for (int32_t ix = 1; ix <= mask->g.nx; ++ix)
        for (int32_t iy = 1; iy <= mask->g.ny; ++iy) {
          const auto at = static_cast<std::size_t>(ix - 1) * static_cast<std::size_t>(mask->g.ny) +
                          static_cast<std::size_t>(iy - 1);
          mask->m(ix, iy) = at < wet.size() ? wet[at] : 1;
        }
      mask->read = true;
      for (const int32_t w : wet) dry.push_back(w == 0 ? 1 : 0);
    } else if (mask && mask->read) {
      dry = nodes_in_dry_cells(mask->g, mask->m, n, lon.data(), lat.data());
    }
    if (value_columns.size() == field.size() && !field.empty()) {
      node_list_no_data(path, kind, n, lon.data(), lat.data(), node_lines, &order, value_columns, nullptr, 0.0,
                        dry.empty() ? nullptr : &dry);
    }
    // The grid the nodes describe, as the engine derives it.
    int32_t ny = n;
    for (int32_t k = 1; k < n; ++k) {
      if (lon[static_cast<std::size_t>(k)] != lon[0]) {
        ny = k;
        break;
      }
    }
    const int32_t nx = n / ny;
    const double dx = nx > 1 ? lon[static_cast<std::size_t>(ny)] - lon[0] : 0.0;
    const double dy = ny > 1 ? lat[1] - lat[0] : 0.0;
    check_field_cover(path, kind, lon[0], lat[0], dx, dy, nx, ny);
  }
}

// The first grid file of a list given as grid rows: its values under the
// no-data rule, so that a file that is mostly no data is refused before
// anything is written.
void check_first_grid_file(const std::string& list, const char* kind, std::string_view range, double x0, double y0,
                           double dx, double dy, int32_t nx, int32_t ny, const farray<int32_t, 2>* wet = nullptr) {
  std::error_code ec;
  if (nx < 1 || ny < 1 || !std::filesystem::is_regular_file(list, ec)) return;
  list_reader names(list);
  if (names.at_end()) return;
  const std::string name(trimmed(fixlen(names.read_line("a file name"), forcing_name_length)));
  if (name.empty()) return;
  const std::string path = input_path(name);
  if (!std::filesystem::is_regular_file(path, ec)) return;
  list_reader r(path);
  farray<double, 2> g{"first grid file"};
  g.allocate(nx, ny);
  std::vector<int64_t> row_lines;
  read_rows(r, g, nx, ny, &row_lines);
  std::vector<char> dry;
  if (wet) {
    const auto& f = var_mallasforz;
    const mask_cells u{f.gridformatcurru_0x, f.gridformatcurru_0y, f.gridformatcurru_deltax, f.gridformatcurru_deltay,
                       f.gridformatcurru_xcells, f.gridformatcurru_ycells};
    dry = grid_nodes_in_dry_cells(u, *wet, x0, y0, dx, dy, nx, ny);
  }
  grid_no_data(path, kind, g, nx, ny, x0, y0, dx, dy, range, &row_lines, nullptr, dry.empty() ? nullptr : &dry);
}

// The mask of the first record of a time-varying grid in grid format (the
// first file of the mask list, on the U grid of record 27); false when the
// list or the file is missing (the list check refuses that).
bool read_first_mask(farray<int32_t, 2>& m) {
  const auto& f = var_mallasforz;
  std::error_code ec;
  const std::string list = forcing_list_name("Mask_lstcurr", 1, true);
  if (f.gridformatcurru_xcells < 1 || f.gridformatcurru_ycells < 1 || !std::filesystem::is_regular_file(list, ec)) {
    return false;
  }
  list_reader names(list);
  if (names.at_end()) return false;
  const std::string name(trimmed(fixlen(names.read_line("a file name"), forcing_name_length)));
  const std::string path = input_path(name);
  if (name.empty() || !std::filesystem::is_regular_file(path, ec)) return false;
  list_reader r(path);
  m.allocate(f.gridformatcurru_xcells, f.gridformatcurru_ycells);
  read_mask_rows(r, m, f.gridformatcurru_xcells, f.gridformatcurru_ycells);
  return true;
}

// A layered current list (one name per record and layer, the layers of
// currents_layerDepths.pre) left in a 2-D run, which reads one file per
// record: each further layer would be read as a later record.  An export
// may list all its layers or only some of them (the upper ones, say): a
// list of k names per record, k from 2 to the layer count, is as layered as
// one of all the layers.  A list of one name per record is a 2-D list.
void refuse_layered_list_in_2d(const std::string& list, int64_t records) {
  std::error_code ec;
  const std::string depths = input_path("currents_layerDepths.pre");
  if (records < 1 || !std::filesystem::is_regular_file(depths, ec) || !std::filesystem::is_regular_file(list, ec)) {
    return;
  }
  list_reader d(depths);
  if (d.at_end()) return;
  d.skip_line("the heading line");
  int64_t layers = 0;
  while (!d.at_end()) {
    if (count_values(d.read_line("a layer")) > 0) ++layers;
  }
  if (layers < 2) return;
  list_reader r(list);
  int64_t names = 0;
  while (!r.at_end()) {
    if (!trimmed(r.read_line("a file name")).empty()) ++names;
  }
  // Names per record: every layer (or more names than that), or a whole
  // number k of them from 2 to the layer count.
  const bool all = names >= records * layers;
  const bool some = names % records == 0 && names / records >= 2 && names / records <= layers;
  if (!all && !some) return;
  const int64_t held = all ? layers : names / records;
  const std::string of_layers = std::to_string(layers) + " layers";
  const std::string which = held == layers ? "the " + of_layers : std::to_string(held) + " of the " + of_layers;
  throw input_error(list, 2,
                    "the list holds " + std::to_string(names) + " file names, " + std::to_string(records) +
                        " records of " + which + " of currents_layerDepths.pre: a layered "
                        "current list is read only in a 3-D run (sim__2d_3d = 2, current3dinputformat_layers_average "
                        "= 1); this 2-D run reads one file per record and would take line 2, the second layer of the "
                        "first record, as its second record.  Run in 3-D, or list the surface file of each record");
}

}  // namespace

void check_forcing_lists() {
  const auto& c = var_cfg;
  const auto& m = var_mallas;
  const int64_t layers = var_capas.numcapascorr > 0 ? var_capas.numcapascorr : 1;
  auto list = [](const char* base) { return forcing_list_name(base, 1, true); };
  if (c.currenttype__file_constant == 1 && m.currentgrid_regular__y_n != 0) {
    const int64_t n = c.currentfilesorlines_number;
    const char* count = "currentfilesorlines_number";
    const char* interval = "deltat_currents";
    if (var_run.sim__2d_3d == 1) {
      refuse_layered_list_in_2d(list(c.currentfilesjointuvw__y_n == 1 ? "lstcurr_UVW" : "U_lstcurr"), n);
    }
    if (c.currentgrid_variable__y_n == 1 && c.currentgridformat__xyz_grid == 2) {
      for (const char* base : {"U_lstcurr", "V_lstcurr", "Mask_lstcurr"}) {
        check_list(list(base), n, count, records_text(count, n, interval, c.deltat_currents));
      }
    } else if (c.currentfilesjointuvw__y_n == 1) {
      check_list(list("lstcurr_UVW"), n * layers, count, records_text(count, n, interval, c.deltat_currents, layers));
    } else {
      // The vertical-current list, when the run reads it, names a file per
      // record and layer as the U and V lists do: each is looked for now,
      // not when the run reaches it.
      for (const char* base : {"U_lstcurr", "V_lstcurr", "W_lstcurr"}) {
        if (base[0] == 'W' && !reads_w_files(1)) continue;
        check_list(list(base), n * layers, count, records_text(count, n, interval, c.deltat_currents, layers));
      }
    }
  }
  if (c.currenttype__file_constant == 1 && c.currentcorrection__y_n == 1) {
    for (const char* base : {"U_lstcorrectcurr", "V_lstcorrectcurr"}) {
      check_list(list(base), c.currentcorrectionfiles_number, "currentcorrectionfiles_number",
                 "currentcorrectionfiles_number = " + std::to_string(c.currentcorrectionfiles_number));
    }
  }
  if (c.wavestype__file_constant == 1 && m.wavesgrid_regular__y_n != 0) {
    const int64_t n = c.wavesfilesorlines_number;
    const std::string reads = records_text("wavesfilesorlines_number", n, "deltat_waves", c.deltat_waves);
    if (c.wavesgridformat__xyz_grid == 2) {
      for (const char* base : {"Hs_lstwaves", "T_lstwaves", "Dir_lstwaves"}) {
        check_list(list(base), n, "wavesfilesorlines_number", reads);
      }
    } else {
      check_list(list("lstwaves"), n, "wavesfilesorlines_number", reads);
    }
  }
  if (c.windtype__file_constant == 1 && m.windgrid_regular__y_n != 0) {
    const int64_t n = c.windfilesorlines_number;
    const std::string reads = records_text("windfilesorlines_number", n, "deltat_wind", c.deltat_wind);
    if (c.windgridformat__xyz_grid == 2) {
      for (const char* base : {"U_lstwinds", "V_lstwinds"}) check_list(list(base), n, "windfilesorlines_number", reads);
    } else {
      check_list(list("lstwinds"), n, "windfilesorlines_number", reads);
    }
  }
}

void check_first_node_files() {
  const auto& c = var_cfg;
  const auto& m = var_mallas;
  constexpr std::string_view direction = "direction";
  if (c.currenttype__file_constant == 2) {
    const int32_t n = c.currentfilesorlines_number;
    if (var_run.sim__2d_3d == 1) {
      check_series_file(input_path("lstcurr.pre"), 0, n, {"current speed", direction},
                        records_text("currentfilesorlines_number", n, "deltat_currents", c.deltat_currents));
    } else {
      check_series_file(input_path("lstcurr3D.pre"), 2, n,
                        {"surface current speed", direction, "water-column current speed", direction},
                        records_text("currentfilesorlines_number", n, "deltat_currents", c.deltat_currents));
    }
  }
  if (c.windtype__file_constant == 2) {
    check_series_file(input_path("lstwinds.pre"), 0, c.windfilesorlines_number, {"wind speed", direction},
                      records_text("windfilesorlines_number", c.windfilesorlines_number, "deltat_wind", c.deltat_wind));
  }
  if (c.wavestype__file_constant == 2) {
    check_series_file(input_path("lstwaves.pre"), 0, c.wavesfilesorlines_number,
                      {"wave height", direction, "wave period"},
                      records_text("wavesfilesorlines_number", c.wavesfilesorlines_number, "deltat_waves",
                                   c.deltat_waves));
  }
  if (c.currenttype__file_constant == 1 && m.currentgrid_regular__y_n == 1 && c.currentgridformat__xyz_grid == 1) {
    if (c.currentfilesjointuvw__y_n == 1) {
      check_first_node_file(forcing_list_name("lstcurr_UVW", 1, true), c.xyzcurrentnodes_number[0],
                            "xyzcurrentnodes_number(1)", {"longitude", "latitude", "u", "v"}, "currentgrid_regular__y_n", "current", -1);
    } else {
      // On a time-varying grid the U file's indicators are the mask of the
      // first record, which judges the values of the U, V and W nodes: any
      // number at a node in a cell it marks 0, the no-data rule elsewhere.
      first_mask mask;
      first_mask* masked = c.currentgrid_variable__y_n == 1 ? &mask : nullptr;
      check_first_node_file(forcing_list_name("U_lstcurr", 1, true), c.xyzcurrentnodes_number[0],
                            "xyzcurrentnodes_number(1)", {"longitude", "latitude", "u"}, "currentgrid_regular__y_n",
                            "current", masked ? 4 : 3, masked);
      check_first_node_file(forcing_list_name("V_lstcurr", 1, true), c.xyzcurrentnodes_number[1],
                            "xyzcurrentnodes_number(2)", {"longitude", "latitude", "v"}, "currentgrid_regular__y_n",
                            "current", 3, masked);
      if (reads_w_files(1)) {
        check_first_node_file(forcing_list_name("W_lstcurr", 1, true), c.xyzcurrentnodes_number[2],
                              "xyzcurrentnodes_number(3)", {"longitude", "latitude", "w"}, "currentgrid_regular__y_n",
                              "vertical current", 3, masked);
      }
    }
  }
  // Grids described by the scenario file (records 27, 33, 38).
  const auto& f = var_mallasforz;
  if (c.currenttype__file_constant == 1 && m.currentgrid_regular__y_n == 1 && c.currentgridformat__xyz_grid == 2) {
    check_field_cover(forcing_list_name("U_lstcurr", 1, true), "current",
                      f.gridformatcurru_0x, f.gridformatcurru_0y, f.gridformatcurru_deltax, f.gridformatcurru_deltay,
                      f.gridformatcurru_xcells, f.gridformatcurru_ycells, " (the U grid of record 27)");
  }
  if (c.windtype__file_constant == 1 && m.windgrid_regular__y_n == 1 && c.windgridformat__xyz_grid == 2) {
    check_field_cover(forcing_list_name("U_lstwinds", 1, true), "wind", f.gridformatwind_0x,
                      f.gridformatwind_0y, f.gridformatwind_deltax, f.gridformatwind_deltay, f.gridformatwind_xcells,
                      f.gridformatwind_ycells, " (the grid of record 38)");
  }
  if (c.wavestype__file_constant == 1 && m.wavesgrid_regular__y_n == 1 && c.wavesgridformat__xyz_grid == 2) {
    check_field_cover(forcing_list_name("Hs_lstwaves", 1, true), "wave",
                      f.gridformatwaves_0x, f.gridformatwaves_0y, f.gridformatwaves_deltax, f.gridformatwaves_deltay,
                      f.gridformatwaves_xcells, f.gridformatwaves_ycells, " (the grid of record 33)");
  }
  // On a time-varying grid the first mask file judges the first U and V
  // files as the readers judge them: any number at a node in a cell it
  // marks 0, the no-data rule elsewhere.
  farray<int32_t, 2> first_mask{"mask of the first current record"};
  if (c.currenttype__file_constant == 1 && c.currentgridformat__xyz_grid == 2 &&
      (c.currentgrid_variable__y_n != 1 || read_first_mask(first_mask))) {
    const farray<int32_t, 2>* wet = c.currentgrid_variable__y_n == 1 ? &first_mask : nullptr;
    check_first_grid_file(forcing_list_name("U_lstcurr", 1, true), "current", "u", f.gridformatcurru_0x,
                          f.gridformatcurru_0y, f.gridformatcurru_deltax, f.gridformatcurru_deltay,
                          f.gridformatcurru_xcells, f.gridformatcurru_ycells, wet);
    check_first_grid_file(forcing_list_name("V_lstcurr", 1, true), "current", "v", f.gridformatcurrv_0x,
                          f.gridformatcurrv_0y, f.gridformatcurrv_deltax, f.gridformatcurrv_deltay,
                          f.gridformatcurrv_xcells, f.gridformatcurrv_ycells, wet);
  }
  if (c.windtype__file_constant == 1 && c.windgridformat__xyz_grid == 2) {
    for (const auto& [base, range] : {std::pair{"U_lstwinds", "eastward wind"}, std::pair{"V_lstwinds", "northward wind"}}) {
      check_first_grid_file(forcing_list_name(base, 1, true), "wind", range, f.gridformatwind_0x, f.gridformatwind_0y,
                            f.gridformatwind_deltax, f.gridformatwind_deltay, f.gridformatwind_xcells,
                            f.gridformatwind_ycells);
    }
  }
  if (c.wavestype__file_constant == 1 && c.wavesgridformat__xyz_grid == 2) {
    for (const auto& [base, range] : {std::pair{"Hs_lstwaves", "wave height"}, std::pair{"T_lstwaves", "wave period"},
                                      std::pair{"Dir_lstwaves", "wave direction"}}) {
      check_first_grid_file(forcing_list_name(base, 1, true), "wave", range, f.gridformatwaves_0x, f.gridformatwaves_0y,
                            f.gridformatwaves_deltax, f.gridformatwaves_deltay, f.gridformatwaves_xcells,
                            f.gridformatwaves_ycells);
    }
  }
  if (c.windtype__file_constant == 1 && m.windgrid_regular__y_n == 1 && c.windgridformat__xyz_grid == 1) {
    check_first_node_file(forcing_list_name("lstwinds", 1, true), c.xyzwindnodes_number, "xyzwindnodes_number",
                          {"longitude", "latitude", "eastward wind", "northward wind"}, "windgrid_regular__y_n", "wind");
  }
  if (c.wavestype__file_constant == 1 && m.wavesgrid_regular__y_n == 1 && c.wavesgridformat__xyz_grid == 1) {
    check_first_node_file(forcing_list_name("lstwaves", 1, true), c.xyzwavesnodes_number, "xyzwavesnodes_number",
                          {"longitude", "latitude", "wave height", "wave direction", "wave period"}, "wavesgrid_regular__y_n", "wave");
  }
}

namespace {

// Coordinates of one grid line may differ by this much (degrees, about a
// metre): the rounding of single precision, not another line.
constexpr double coordinate_noise = 1e-5;
// A node may lie this share of a spacing off its grid line (printed
// coordinates are rounded); further off it is not a node of the grid.
constexpr double grid_tolerance = 0.05;

// The spacing of a grid's lines from the coordinates of its nodes: the
// median of the gaps between neighbouring values, gaps within the noise left
// out (0 when every value is one).  The median passes over a node or two
// off the grid, so that the message can name them.
double line_spacing(const double* v, int32_t n) {
  std::vector<double> s(v, v + n);
  std::sort(s.begin(), s.end());
  std::vector<double> gaps;
  for (std::size_t k = 1; k < s.size(); ++k) {
    if (s[k] - s[k - 1] > coordinate_noise) gaps.push_back(s[k] - s[k - 1]);
  }
  if (gaps.empty()) return 0.0;
  const auto mid = gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2);
  std::nth_element(gaps.begin(), mid, gaps.end());
  return *mid;
}

std::string where_text(double x, double y) {
  return "longitude " + value_text(x - 360.0) + ", latitude " + value_text(y);
}

}  // namespace

std::vector<int32_t> place_nodes_on_grid(const std::string& file, double* x, double* y,
                                         const std::vector<int64_t>& lines, int32_t n, const char* grid_switch) {
  if (n < 1) return {};
  auto line_of = [&](int32_t k) -> int64_t {
    return static_cast<std::size_t>(k) < lines.size() ? lines[static_cast<std::size_t>(k)] : 0;
  };
  const double x0 = *std::min_element(x, x + n);
  const double y0 = *std::min_element(y, y + n);
  const double dx = line_spacing(x, n);
  const double dy = line_spacing(y, n);
  // A field written across the date line as global products write it
  // (179.5 ... 180, -179.95 ... -179.5) looks like one grid spanning the
  // globe with a gap.
  const double x_last = *std::max_element(x, x + n);
  const std::string date_line =
      x0 - 360.0 < -90.0 && x_last - 360.0 > 90.0 && x_last - x0 > 180.0
          ? ": the longitudes cross the date line, jumping from 180 to -180 degrees; add 360 to the longitudes "
            "below 0 so that they run on past 180 (as the model grid's do)"
          : "";
  auto grid_text = [&]() {
    return "longitudes from " + value_text(x0 - 360.0) + (dx > 0.0 ? " every " + value_text(dx) : std::string()) +
           ", latitudes from " + value_text(y0) + (dy > 0.0 ? " every " + value_text(dy) : std::string()) +
           " degrees";
  };
  // Column and row of each node.
  std::vector<int64_t> col(static_cast<std::size_t>(n)), row(static_cast<std::size_t>(n));
  int64_t nx = 1, ny = 1;
  for (int32_t k = 0; k < n; ++k) {
    const double fx = dx > 0.0 ? (x[k] - x0) / dx : 0.0;
    const double fy = dy > 0.0 ? (y[k] - y0) / dy : 0.0;
    const double ix = std::round(fx);
    const double iy = std::round(fy);
    const bool on_x = dx > 0.0 ? std::fabs(fx - ix) <= grid_tolerance : x[k] - x0 <= coordinate_noise;
    const bool on_y = dy > 0.0 ? std::fabs(fy - iy) <= grid_tolerance : y[k] - y0 <= coordinate_noise;
    if (!on_x || !on_y) {
      throw input_error(file, line_of(k),
                        "the node at " + where_text(x[k], y[k]) + " does not fall on a node of the regular grid that "
                        "the other nodes describe (" + grid_text() + "): a node list on a regular grid (" +
                        grid_switch + " = 1) gives the nodes of that grid and no others" + date_line);
    }
    col[static_cast<std::size_t>(k)] = static_cast<int64_t>(ix);
    row[static_cast<std::size_t>(k)] = static_cast<int64_t>(iy);
    nx = std::max(nx, col[static_cast<std::size_t>(k)] + 1);
    ny = std::max(ny, row[static_cast<std::size_t>(k)] + 1);
  }
  // Nodes by column, then row; a node given twice sits beside its twin.
  std::vector<int32_t> order(static_cast<std::size_t>(n));
  for (int32_t k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = k;
  auto key = [&](int32_t k) { return col[static_cast<std::size_t>(k)] * ny + row[static_cast<std::size_t>(k)]; };
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return key(a) < key(b); });
  for (std::size_t c = 1; c < order.size(); ++c) {
    if (key(order[c]) == key(order[c - 1])) {
      const int32_t k = std::max(order[c], order[c - 1]);
      const int32_t first = std::min(order[c], order[c - 1]);
      throw input_error(file, line_of(k),
                        "the node at " + where_text(x[k], y[k]) + " is given a second time (first on line " +
                            std::to_string(line_of(first)) + "): each node of the grid has one line" + date_line);
    }
  }
  if (nx * ny != n) {
    int64_t missing = 0;
    while (static_cast<std::size_t>(missing) < order.size() && key(order[static_cast<std::size_t>(missing)]) == missing) ++missing;
    const double mx = x0 + static_cast<double>(missing / ny) * dx;
    const double my = y0 + static_cast<double>(missing % ny) * dy;
    throw input_error(file, 0,
                      "no line gives the grid node at " + where_text(mx, my) + ": the " + std::to_string(n) +
                          " nodes describe a regular grid of " + std::to_string(nx) + " by " + std::to_string(ny) +
                          " nodes (" + grid_text() + "), and each of its nodes needs one line (a node on land "
                          "with values of 0); nodes that form no complete grid are read as scattered nodes with " +
                          grid_switch + " = 0" + date_line);
  }
  // Every node of a column (row) at the column's westernmost (row's
  // southernmost) coordinate.
  std::vector<double> cx(static_cast<std::size_t>(nx), 0.0), cy(static_cast<std::size_t>(ny), 0.0);
  std::vector<char> seen_x(static_cast<std::size_t>(nx), 0), seen_y(static_cast<std::size_t>(ny), 0);
  for (int32_t k = 0; k < n; ++k) {
    const auto i = static_cast<std::size_t>(col[static_cast<std::size_t>(k)]);
    const auto j = static_cast<std::size_t>(row[static_cast<std::size_t>(k)]);
    if (!seen_x[i] || x[k] < cx[i]) cx[i] = x[k];
    if (!seen_y[j] || y[k] < cy[j]) cy[j] = y[k];
    seen_x[i] = seen_y[j] = 1;
  }
  for (std::size_t c = 0; c < order.size(); ++c) {
    x[c] = cx[static_cast<std::size_t>(c / static_cast<std::size_t>(ny))];
    y[c] = cy[static_cast<std::size_t>(c % static_cast<std::size_t>(ny))];
  }
  return order;
}

std::string extent_text(double west, double east, double south, double north) {
  return "longitudes " + value_text(west - 360.0) + " to " + value_text(east - 360.0) + ", latitudes " +
         value_text(south) + " to " + value_text(north);
}

std::string missed_grid_hint(double west, double east, double south, double north, double gwest, double geast,
                             double gsouth, double gnorth) {
  auto overlaps = [&](double w, double e, double s, double n) {
    return w <= geast && e >= gwest && s <= gnorth && n >= gsouth;
  };
  if (overlaps(west - 360.0, east - 360.0, south, north)) {
    return ": the longitudes run from 0 to 360 degrees east; give those west of Greenwich as negative "
           "(subtract 360 from each longitude above 180)";
  }
  if (overlaps(south + 360.0, north + 360.0, west - 360.0, east - 360.0)) {
    return ": longitude and latitude seem swapped; each line gives the longitude first";
  }
  return ": check the positions (degrees, west and south negative) and that the file belongs to this area";
}

void check_field_cover(const std::string& file, const char* kind, double x0, double y0, double dx, double dy,
                       int32_t nx, int32_t ny, const std::string& source) {
  const auto& g = var_mallas;
  if (!g.d.allocated() || g.xcells_number < 1 || g.ycells_number < 1 || nx < 1 || ny < 1) return;
  // Covered as the interpolation covers it: up to one cell west (south) of
  // the first node and east (north) of the last.
  auto covered = [&](double x, double y) {
    const double fx = dx != 0.0 ? (x - x0) / dx : (x == x0 ? 0.0 : -2.0);
    const double fy = dy != 0.0 ? (y - y0) / dy : (y == y0 ? 0.0 : -2.0);
    return fx > -1.0 && fx < static_cast<double>(nx) && fy > -1.0 && fy < static_cast<double>(ny);
  };
  int64_t water = 0;
  int64_t outside = 0;
  for (int32_t i = 1; i <= g.xcells_number; ++i) {
    for (int32_t j = 1; j <= g.ycells_number; ++j) {
      if (!(g.d(i, j) > 0.0f)) continue;
      ++water;
      if (!covered(g.grid0_x + (i - 1) * g.deltax, g.grid0_y + (j - 1) * g.deltay)) ++outside;
    }
  }
  if (water == 0 || outside == 0) return;
  const double x1 = x0 + static_cast<double>(nx - 1) * dx;
  const double y1 = y0 + static_cast<double>(ny - 1) * dy;
  const double west = std::min(x0, x1), east = std::max(x0, x1);
  const double south = std::min(y0, y1), north = std::max(y0, y1);
  const std::string field = extent_text(west, east, south, north);
  const std::string grid = extent_text(g.loni, g.lons, g.lati, g.lats);
  if (outside == water) {
    throw input_error(file, 0,
                      std::string("the ") + kind + " field" + source + " covers " + field + ", the model grid " + grid +
                          ": it covers no water node of the model grid" +
                          missed_grid_hint(west, east, south, north, g.loni, g.lons, g.lati, g.lats));
  }
  std::cerr << "orvel: warning: " << file << ": the " << kind << " field" << source << " covers " << field << " and leaves "
            << outside << " of the " << water << " water nodes of the model grid (" << grid << ") outside it ("
            << value_text(100.0 * static_cast<double>(outside) / static_cast<double>(water), 3)
            << " %): the " << kind << " there is taken as 0\n";
}

void read_rows(list_reader& r, farray<double, 2>& g, int32_t nx, int32_t ny, std::vector<int64_t>* row_lines) {
  if (row_lines) row_lines->assign(static_cast<std::size_t>(std::max(ny, 0)), 0);
  for (int32_t iy = ny; iy >= 1; --iy) {
    list_reader::record rec(r);
    const bool whole = nx >= 1 && rec.items(g.ptr(1, iy), nx);
    if (row_lines) (*row_lines)[static_cast<std::size_t>(iy - 1)] = r.record_line();
    if (whole) check_row_end(r, rec, nx);
  }
  check_no_more_rows(r, ny);
}

mask_cells cells_of_u_nodes(int32_t n, const double* x, const double* y) {
  mask_cells g;
  int32_t ny = 0;
  for (int32_t k = 1; k < n; ++k) {
    if (static_cast<float>(x[k - 1]) != static_cast<float>(x[k])) {
      ny = k;
      break;
    }
  }
  if (ny == 0) return g;
  g.nx = n / ny;
  g.ny = ny;
  g.x0 = x[0];
  g.y0 = y[0];
  g.dx = x[ny] - x[0];
  g.dy = ny > 1 ? y[1] - y[0] : 0.0;
  return g;
}

std::vector<char> nodes_in_dry_cells(const mask_cells& g, const farray<int32_t, 2>& m, int32_t n, const double* x,
                                     const double* y) {
  if (!m.allocated() || n < 1) return {};
  const int32_t nx = std::min(g.nx, m.size(1));
  const int32_t ny = std::min(g.ny, m.size(2));
  std::vector<char> dry(static_cast<std::size_t>(n), 0);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t ix = node_cell(x[k], g.x0, g.dx, nx);
    const int32_t iy = ny == 1 ? (y[k] == g.y0 ? 1 : 0) : node_cell(y[k], g.y0, g.dy, ny);
    if (ix != 0 && iy != 0 && m(ix, iy) == 0) dry[static_cast<std::size_t>(k)] = 1;
  }
  return dry;
}

std::vector<char> grid_nodes_in_dry_cells(const mask_cells& g, const farray<int32_t, 2>& m, double x0, double y0,
                                          double dx, double dy, int32_t nx, int32_t ny) {
  if (nx < 1 || ny < 1) return {};
  const auto n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  std::vector<double> x(n), y(n);
  for (int32_t ix = 1; ix <= nx; ++ix) {
    for (int32_t iy = 1; iy <= ny; ++iy) {
      const auto k = static_cast<std::size_t>(ix - 1) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(iy - 1);
      x[k] = x0 + (ix - 1) * dx;
      y[k] = y0 + (iy - 1) * dy;
    }
  }
  return nodes_in_dry_cells(g, m, static_cast<int32_t>(n), x.data(), y.data());
}

void check_mask_value(const list_reader& r, int32_t v) {
  if (v != 0 && v != 1) {
    throw input_error::mismatch(r.name(), r.line_number(), "a mask value of 0 or 1", std::to_string(v));
  }
}

void read_mask_rows(list_reader& r, farray<int32_t, 2>& g, int32_t nx, int32_t ny) {
  for (int32_t iy = ny; iy >= 1; --iy) {
    list_reader::record rec(r);
    bool whole = true;
    for (int32_t ix = 1; ix <= nx && whole; ++ix) {
      whole = rec.item(g(ix, iy));
      if (whole) check_mask_value(r, g(ix, iy));
    }
    if (whole && nx >= 1) check_row_end(r, rec, nx);
  }
  check_no_more_rows(r, ny);
}

void grid_nodes(farray<double, 1>& x, farray<double, 1>& y, double x0, double y0, double dx, double dy, int32_t nx,
                int32_t ny) {
  for (int32_t ix = 1; ix <= nx; ++ix) {
    for (int32_t iy = 1; iy <= ny; ++iy) {
      const int32_t k = (ix - 1) * ny + iy;
      x(k) = x0 + (ix - 1) * dx;
      y(k) = y0 + (iy - 1) * dy;
    }
  }
}

void node_list_no_data(const std::string& file, const char* kind, int32_t n, const double* x, const double* y,
                       const std::vector<int64_t>& lines, const std::vector<int32_t>* order,
                       const std::vector<std::pair<double*, std::string_view>>& columns, std::vector<char>* emptied,
                       double layer_depth, const std::vector<char>* dry, bool left_out) {
  if (n < 1) return;
  // The spacings of a grid's nodes (columns of nodes from south to north).
  double dx = 0.0, dy = 0.0;
  if (order) {
    int32_t ny = n;
    for (int32_t k = 1; k < n; ++k) {
      if (x[k] != x[0]) {
        ny = k;
        break;
      }
    }
    if (ny < n) dx = std::fabs(x[ny] - x[0]);
    if (ny > 1) dy = std::fabs(y[1] - y[0]);
  }
  std::vector<no_data_column> c;
  for (const auto& [v, range] : columns) c.push_back({v, range});
  auto line_of = [&lines, order](int32_t k) -> int64_t {
    const auto at = static_cast<std::size_t>(order ? (*order)[static_cast<std::size_t>(k)] : k);
    return at < lines.size() ? lines[at] : 0;
  };
  no_data_nodes nodes{file, kind, n, x, y, dx, dy, [line_of](int32_t k) { return "line " + std::to_string(line_of(k)); },
                      line_of, layer_depth, dry, left_out};
  apply_no_data_rule(nodes, c, emptied);
}

void reset_forcing_readers() {
  forget_no_data_warnings();
  origins().clear();
  forget_values_left_warnings();
  close_depth_mean_series();
}

}  // namespace orvel
