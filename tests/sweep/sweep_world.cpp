// The sweep's world that is not uniform (sweep_world.hpp): its draws, what
// it adds to a scenario folder, and its checks.
#include "tests/sweep/sweep_world.hpp"
#include "tests/sweep/sweep_winds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace orvel::sweep {

namespace fs = std::filesystem;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double deg_lat_m = 111317.359375;
double deg_lon_m() { return std::cos(43.0 * static_cast<double>(3.1416f) / 180.0) * 111317.359375; }

constexpr int nodes = 21;
double lon0(const scenario& s) { return -9.0 - 10 * s.dx; }
double lat0(const scenario& s) { return 43.0 - 10 * s.dy; }

std::string fixed(double v, int digits) {
  char b[48];
  std::snprintf(b, sizeof b, "%.*f", digits, v);
  return b;
}

// The direction (degrees from north) a flow toward (east, north) comes from.
double from_toward(double east, double north) {
  double from = std::atan2(-east, -north) * 180.0 / pi;
  return from < 0.0 ? from + 360.0 : from;
}

}  // namespace

// ---------------------------------------------------------------- draws

void draw_world(scenario& s, uint64_t seed, int index) {
  uint64_t sf = seed ^ (0x9e3779b97f4a7c15ULL * static_cast<uint64_t>(index + 1)) ^ 0x2c1b3c6d5e7f8a9bULL;
  rng w(splitmix64(sf));
  // Every value is drawn whatever the case, so that each keeps its draw
  // when another field changes.
  const bool channel_elsewhere = w.chance(0.12);
  const double kind = w.unit();
  const int axis = w.below(2);
  const bool mirror = w.chance(0.5), along = w.chance(0.5);
  const double shallow = w.uniform(0.1, 0.5);
  const double cell_x = w.uniform(150.0, 300.0), cell_y = w.uniform(150.0, 300.0);
  const double slope = w.log_uniform(3e-5, 3e-4);
  const bool bend = w.chance(0.5);
  const double bend_unit = w.unit();
  const bool island = w.chance(0.4);
  const double island_i = w.uniform(-4.0, 4.0);
  const double island_j = w.uniform(1.6, 4.5) * (w.chance(0.5) ? 1.0 : -1.0);
  const double island_unit = w.unit();
  const bool edge = w.chance(0.6);
  const int which = w.below(4);
  const double edge_speed = w.uniform(0.5, 1.5);
  const bool small_cells = w.chance(0.6);
  const double beach_scale = w.log_uniform(0.02, 0.3);
  const double mask = w.unit();
  const int flat_records = 1 + w.below(2);

  // A river's channel (even now and then), and the even tracer's run drawn
  // for some cases at sea too (as a river of its own).
  if (s.river || channel_elsewhere) {
    s.channel = kind < 0.15 ? 3 : kind < 0.6 ? 1 : 2;
    s.channel_axis = axis;
    s.channel_mirror = mirror;
    s.channel_along = along;
    s.channel_shallow = shallow;
    s.channel_cell_x = cell_x;
    s.channel_cell_y = cell_y;
    s.channel_slope = slope;
    // A 3-D release below the surface of a river lies where the channel is
    // deepest: a step, with the release's cells on its deep side.
    if (s.river && s.dims == 2 && s.where != release_point::surface && s.channel != 3) {
      s.channel = 1;
      const double at = s.channel_axis == 0 ? (s.lon - lon0(s)) / s.dx : (s.lat - lat0(s)) / s.dy;
      s.channel_mirror = std::floor(at) < 10.0;
    }
  }
  if (s.coast && !s.strip) {
    // A shore bowed landward (a bay) by up to two cells, or seaward no
    // nearer the release than a cell.
    const double cells = std::round((s.coast_lon + 9.0) / s.dx);
    if (bend) s.coast_bend = -0.7 * (cells - 1.0) + bend_unit * (2.0 + 0.7 * (cells - 1.0));
  }
  if (s.coast && island) {
    // Off the release's cells: its nodes lie more than a cell from them.
    s.island_i = island_i;
    s.island_j = island_j;
    s.island_r = 0.5 + island_unit * (std::min(2.0, std::fabs(island_j) - 1.1) - 0.5);
  }
  if (edge) {
    s.edge = which;
    s.edge_speed = edge_speed;
  }
  if (s.coast && small_cells) s.beach_scale = beach_scale;
  // The wet/dry runs (current node lists with the wet/dry column): only
  // without a coast, since a time-varying mask is the land of a run that
  // finds land by its mask.
  if ((s.files & 4) && s.dims == 1 && !s.coast && mask < 0.7) s.flat_records = flat_records;
}

std::string wet_dry_column(const scenario& s, int i, int j, int k) {
  if (s.wetdry == 0) return "";
  // The flat: the four cells about the grid's centre node, which hold the
  // release (0.3 cells from the node at most, its sides within a cell).
  const bool flat = s.flat != 0 && k <= s.flat_records && (i == 9 || i == 10) && (j == 9 || j == 10);
  return flat ? " 0" : " 1";
}

bool island_node(const scenario& s, double lon, double lat) {
  if (!s.coast || !(s.island_r > 0.0)) return false;
  const double i = (lon - lon0(s)) / s.dx - 10.0 - s.island_i, j = (lat - lat0(s)) / s.dy - 10.0 - s.island_j;
  return i * i + j * j <= s.island_r * s.island_r;
}

double channel_depth(const scenario& s, int i, int j) {
  if (!s.river || s.channel == 0 || s.channel == 3) return s.sea_depth;
  const int c = s.channel_axis == 0 ? i : j;
  double t = s.channel == 1 ? (c >= 10 ? 1.0 : 0.0) : std::clamp((c - 6) / 8.0, 0.0, 1.0);
  if (s.channel_mirror) t = 1.0 - t;
  return s.sea_depth * (s.channel_shallow + (1.0 - s.channel_shallow) * t);
}

void write_world(const scenario& s, const fs::path& dir) {
  if (!s.coast || !s.coastline || !(s.island_r > 0.0)) return;
  // The island's shore: points along every edge of its land cells (a cell
  // is land where its south-west node is) that borders water.
  auto land_cell = [&](int i, int j) {
    if (i < 0 || j < 0 || i >= nodes - 1 || j >= nodes - 1) return false;
    const double lon = lon0(s) + i * s.dx, lat = lat0(s) + j * s.dy;
    const double edge = s.coast_at(lat);
    const bool coast = lon >= edge - 1e-9 && (!s.strip || lon < edge + 0.5 * s.dx);
    return coast || island_node(s, lon, lat);
  };
  std::ofstream out(dir / "costa.dat", std::ios::app);
  constexpr int per_edge = 20;
  for (int i = 0; i < nodes - 1; ++i) {
    for (int j = 0; j < nodes - 1; ++j) {
      if (!island_node(s, lon0(s) + i * s.dx, lat0(s) + j * s.dy)) continue;
      const double w = lon0(s) + i * s.dx, so = lat0(s) + j * s.dy;
      for (int k = 0; k <= per_edge; ++k) {
        const double a = static_cast<double>(k) / per_edge;
        if (!land_cell(i - 1, j)) out << fixed(w, 6) << " " << fixed(so + a * s.dy, 6) << "\n";
        if (!land_cell(i + 1, j)) out << fixed(w + s.dx, 6) << " " << fixed(so + a * s.dy, 6) << "\n";
        if (!land_cell(i, j - 1)) out << fixed(w + a * s.dx, 6) << " " << fixed(so, 6) << "\n";
        if (!land_cell(i, j + 1)) out << fixed(w + a * s.dx, 6) << " " << fixed(so + s.dy, 6) << "\n";
      }
    }
  }
}

// ---------------------------------------------------------------- checks

namespace {

std::string num(double v, int digits) { return fixed(v, digits); }

// An even tracer stays even where a river's depth, and with it the walk's
// coefficients (5.93 h u* along the flow, 0.6 h u* across, u* = sqrt(g h S)),
// varies: floating objects spread evenly over a square about the channel's
// step or ramp, a slow flow (1e-4 m/s) along or across the gradient giving
// the walk its axes; after the run the counts in 8 bands of 100 m about the
// middle (of the particles far enough from the square's other sides) against
// their even share.  Chi-square within `walk.even_chi2`; a step along the
// flow, where one step's walk spans the jump of the coefficient, within
// `walk.even_step_along` of the even share in every band.  The run lasts
// while the square's sides stay three walks' deviations from the bands;
// a column that fails is run again with five times the particles and fails
// only if that fails too (a walk that gathers particles fails the more
// clearly with more of them).
void channel_even(const scenario& s, const world_hooks& h) {
  if (s.channel == 0 || !h.wanted("channel")) return;
  scenario e = s;
  e.vf = 0;  // the hand laws here take the current uniform in space and time
  e.object = 1;
  e.what = {"floating object", "drawn", 0, 500.0, 15.0, 1.0, 15.0, 0, 0, 100.0, 1.0, 0.0, 0.0};
  e.dims = 1;
  e.river = true;
  e.where = release_point::surface;
  e.release_depth = 0.0;
  e.pulses = false;
  e.start_h = 0.0;
  e.coast = e.on_land = e.strip = e.coastline = false;
  e.coast_bend = e.island_r = 0.0;
  e.walk = true;
  e.kh = e.kz = 0.0;
  e.files = 0;
  e.wind = e.drag = e.waves = 0.0;
  steady_winds(e);
  e.wind_shear_east = e.wind_shear_north = 0.0;
  e.runge_kutta = s.runge_kutta;
  e.step = std::min(s.step, 600);
  e.sea_depth = std::clamp(s.sea_depth, 2.0, 12.0);
  e.slope = s.channel_slope;
  e.dx = s.channel_cell_x / deg_lon_m();
  e.dy = s.channel_cell_y / deg_lat_m;
  e.lon = -9.0;
  e.lat = 43.0;
  e.edge = -1;
  const bool on_x = s.channel_axis == 0;
  const bool flow_east = on_x == s.channel_along;
  e.current = 1e-4;
  e.current_from = flow_east ? 270.0 : 180.0;
  e.column_current = e.current;
  e.column_from = e.current_from;
  // The square: 16 of the smaller cells a side (inside the grid's 20).
  e.side = 16.0 * std::min(s.channel_cell_x, s.channel_cell_y);
  const double half = 0.5 * e.side;
  // The widest walk: along the flow over the deepest water.
  auto widest = [&](double slope, double hours) {
    const double h_deep = e.sea_depth;
    const double d = 5.93 * h_deep * std::sqrt(9.81 * h_deep * slope);
    return std::sqrt(2.0 * d * hours * 3600.0);
  };
  const double room = half - 400.0;
  e.hours = 0;
  for (const int hours : {3, 2, 1}) {
    if (3.0 * widest(e.slope, hours) <= room) {
      e.hours = hours;
      break;
    }
  }
  if (e.hours == 0) {
    // A gentler slope, the walk within the room in an hour (sigma ~ S^1/4).
    e.hours = 1;
    e.slope *= std::pow(room / (3.0 * widest(e.slope, 1)), 4.0);
  }
  const double sigma = widest(e.slope, e.hours);
  const double other_half = half - 3.0 * sigma;  // the counted window across the bands
  const bool along_step = s.channel == 1 && s.channel_along;
  const double chi2_bound = h.b->at("walk.even_chi2"), band_bound = h.b->at("walk.even_step_along");
  auto verdict = [&](const world_run& r, int released) -> std::string {
    if (!r.ok() || r.parts.empty()) return "";
    std::vector<int> bands(8, 0);
    for (const auto& p : r.parts.back()) {
      if (p.state != 1) continue;
      const double a = on_x ? (p.lon + 9.0) * deg_lon_m() : (p.lat - 43.0) * deg_lat_m;
      const double o = on_x ? (p.lat - 43.0) * deg_lat_m : (p.lon + 9.0) * deg_lon_m();
      if (std::fabs(o) > other_half) continue;
      const int b = static_cast<int>(std::floor(a / 100.0)) + 4;
      if (b >= 0 && b < 8) ++bands[static_cast<std::size_t>(b)];
    }
    const double expected = released * (100.0 / e.side) * (2.0 * other_half / e.side);
    double chi2 = 0.0, apart = 0.0;
    std::string counts;
    for (const int c : bands) {
      chi2 += (c - expected) * (c - expected) / expected;
      apart = std::max(apart, std::fabs(c / expected - 1.0));
      counts += std::to_string(c) + " ";
    }
    const bool bad = along_step ? apart > band_bound : chi2 > chi2_bound;
    if (!bad) return "";
    return std::string(s.channel == 1 ? "a step" : s.channel == 2 ? "a ramp" : "an even depth") + " of " +
           num(e.sea_depth * s.channel_shallow, 2) + " to " + num(e.sea_depth, 2) + " m " +
           (on_x ? "east-west" : "north-south") + (s.channel_mirror ? " (deep to the low side)" : "") +
           ", the flow " + (s.channel_along ? "along" : "across") + " it, slope " + num(e.slope * 1e4, 3) +
           "e-4, cells " + num(s.channel_cell_x, 0) + " by " + num(s.channel_cell_y, 0) + " m, " +
           std::to_string(e.step) + " s steps, " + std::to_string(e.hours) + " h, " + std::to_string(released) +
           " particles: bands of 100 m " + counts + "(even " + num(expected, 1) + "), " +
           (along_step ? "largest departure " + num(apart, 3) : "chi-square " + num(chi2, 2));
  };
  e.particles = 4000;
  const world_run r = h.run(e, "channel_even");
  if (!r.ok()) {
    h.fail("channel.run", "the even tracer's run ends with status " + std::to_string(r.status) + ": " +
                              r.err.substr(0, 300));
    return;
  }
  h.mark("channel");
  const std::string first = verdict(r, e.particles);
  if (first.empty()) return;
  scenario more = e;
  more.particles = 5 * e.particles;
  const world_run r5 = h.run(more, "channel_even_more");
  const std::string second = r5.ok() ? verdict(r5, more.particles) : "the run ends with status " + std::to_string(r5.status);
  if (!second.empty()) h.fail("channel.even", first + "; with " + std::to_string(more.particles) + ": " + second);
}

// The grid's edge: released 0.3 cells inside one edge with the current (at
// the surface and in the column) and the wind toward it, every particle that
// the water carries (afloat, droplets, parcels, a 2-D particle on the floor)
// leaves within the run and is lost (state -2) past the edge, none is held
// in the sea (afloat, in the column, on the floor) outside the grid, and
// what they carried is booked: at the last row the surface, beached and
// column compartments are empty, and what weathered, dissolved, lies on the
// floor and went outside adds up to the balance.  A drop or a sinker on the
// floor that the water does not carry lies still and may stay, and so may
// the parcel of a sinker that dissolved too late to reach the edge (then
// what it carries is still in the sea, and the booking is not checked).
void grid_edge(const scenario& s, const world_hooks& h) {
  if (s.edge < 0 || !h.wanted("edge")) return;
  scenario e = s;
  e.vf = 0;  // the hand laws here take the current uniform in space and time
  e.coast = e.on_land = e.strip = e.coastline = false;
  e.coast_bend = e.island_r = 0.0;
  e.pulses = false;
  e.files = 0;
  e.wind_shear_east = e.wind_shear_north = 0.0;
  steady_winds(e);
  e.hours = 4;
  const double east = s.edge == 0 ? 1.0 : s.edge == 1 ? -1.0 : 0.0;
  const double north = s.edge == 2 ? 1.0 : s.edge == 3 ? -1.0 : 0.0;
  const double cell = east != 0.0 ? s.dx * deg_lon_m() : s.dy * deg_lat_m;
  if (east != 0.0) e.lon = -9.0 + east * 9.7 * s.dx;
  if (north != 0.0) e.lat = 43.0 + north * 9.7 * s.dy;
  // Fast enough that a walk four deviations back still leaves within 3 h.
  const double k = !s.walk ? 0.0
                   : s.river ? 5.93 * s.sea_depth * std::sqrt(9.81 * s.sea_depth * s.slope)
                             : s.kh;
  const double distance = 0.3 * cell + 0.5 * s.side + 4.0 * std::sqrt(2.0 * k * 4.0 * 3600.0);
  e.current = e.column_current = std::max(s.edge_speed, distance / (3.0 * 3600.0));
  e.current_from = e.column_from = e.wind_from = from_toward(east, north);
  const world_run r = h.run(e, "edge");
  if (!r.ok()) {
    h.fail("edge.run", "the run toward the grid's edge ends with status " + std::to_string(r.status) + ": " +
                           r.err.substr(0, 300));
    return;
  }
  h.mark("edge");
  // The grid as the scenario writes it (to six decimals), its limits
  // included, to the particle files' printing (1e-7 degrees) either way.
  auto six = [](double v) { return std::round(v * 1e6) / 1e6; };
  const double west = six(lon0(s)), south = six(lat0(s)), east_end = west + (nodes - 1) * six(s.dx),
               north_end = south + (nodes - 1) * six(s.dy);
  auto within = [&](const world_particle& p, double m) {
    return p.lon >= west - m && p.lon <= east_end + m && p.lat >= south - m && p.lat <= north_end + m;
  };
  auto inside = [&](const world_particle& p) { return within(p, 1e-7); };
  auto well_inside = [&](const world_particle& p) { return within(p, -1e-7); };
  static const char* const edges[] = {"east", "west", "north", "south"};
  const std::string where = std::string("released 0.3 cells inside the ") + edges[s.edge] + " edge, current " +
                            num(e.current, 2) + " m/s toward it";
  for (std::size_t t = 0; t < r.parts.size(); ++t) {
    for (std::size_t k2 = 0; k2 < r.parts[t].size(); ++k2) {
      const auto& p = r.parts[t][k2];
      const bool in_sea = p.state == 1 || p.state == 5 || p.state == -1;
      if (in_sea && !inside(p)) {
        h.fail("edge.held", where + ": particle " + std::to_string(k2 + 1) + " at " + std::to_string(t) +
                                " h in state " + std::to_string(p.state) + " outside the grid (" + num(p.lon, 5) +
                                ", " + num(p.lat, 5) + ")");
        return;
      }
      if (p.state == -2 && well_inside(p)) {
        h.fail("edge.lost", where + ": particle " + std::to_string(k2 + 1) + " at " + std::to_string(t) +
                                " h lost inside the grid (" + num(p.lon, 5) + ", " + num(p.lat, 5) + ")");
        return;
      }
    }
  }
  const int last = static_cast<int>(r.parts.size()) - 1;
  if (last < 0) return;
  bool late = false;
  for (std::size_t k2 = 0; k2 < r.parts[last].size(); ++k2) {
    const int st = r.parts[last][k2].state;
    // The speed takes a particle out within 3 h of the water first carrying
    // it.  A sinker lies still on the floor until it dissolves, and its
    // parcel is carried from then on: it must have left only when the hours
    // since it last lay on the floor give it time to.
    int carried_from = last;
    while (carried_from > 0 && k2 < r.parts[carried_from - 1].size() && r.parts[carried_from - 1][k2].state != -1)
      --carried_from;
    if (last - carried_from < 3) {
      late = late || (st != -2 && st != 4 && st != -1);
      continue;
    }
    if (st != -2 && st != 4 && st != -1) {
      h.fail("edge.left", where + ": particle " + std::to_string(k2 + 1) + " in state " + std::to_string(st) +
                              " at " + std::to_string(last) + " h, at (" + num(r.parts[last][k2].lon, 5) + ", " +
                              num(r.parts[last][k2].lat, 5) + ")");
      return;
    }
  }
  if (s.object == 1 || r.rows.empty() || late) return;
  const auto& row = r.rows.back();
  auto at = [&](const char* key) {
    const auto it = row.find(key);
    return it == row.end() ? 0.0 : it->second;
  };
  const double empty = h.b->at("particles.empty");
  for (const char* c : {"surface (%)", "beached (%)", "column (%)"}) {
    if (at(c) >= empty) {
      h.fail("edge.booked", where + ": every particle has left, yet " + std::string(c) + " holds " + num(at(c), 3) +
                                " at " + num(at("time (h)"), 3) + " h");
      return;
    }
  }
  double gone = 0.0;
  for (const char* c : {"evaporated (%)", "dispersed (%)", "volatilized (%)", "dissolved (%)", "sedimented (%)",
                        "degraded (%)", "outside (%)"}) {
    gone += at(c);
  }
  gone += at("floor (%)");
  if (std::fabs(gone - at("balance (%)")) > h.b->at("balance.sum") + 1e-9) {
    h.fail("edge.booked", where + ": what weathered, dissolved, lies on the floor and went outside adds up to " +
                              num(gone, 3) + " %, the balance reads " + num(at("balance (%)"), 3));
  }
}

// Where a particle beaches, free of the step: the case's coast, with its
// forcing uniform, no walk, no spreading and no entrainment, released at the
// surface, run with the drawn step and with 10 s steps; a particle ashore in
// both at an hourly output lies at the same place in both, within
// `coast.place` (its path is straight and meets the land at one point,
// whatever the step that carries it there), and a floating object's or an
// oil's particles ashore are as many in both.
void beaching_place(const scenario& s, const world_hooks& h) {
  if (!s.coast || s.on_land || s.step == 10 || !h.wanted("beaching")) return;
  scenario c = s;
  c.vf = 0;  // the hand laws here take the current uniform in space and time
  c.walk = false;
  c.kh = c.kz = 0.0;
  c.spreading = c.dispersion = false;
  c.wind_shear_east = c.wind_shear_north = 0.0;
  steady_winds(c);
  c.where = release_point::surface;
  c.release_depth = 0.0;
  c.edge = -1;
  // Cells a share of the case's, the coast's shape and the release's place
  // kept in cells: a long step then crosses many cells on its way.
  const double f = s.beach_scale;
  c.lon = -9.0 + (s.lon + 9.0) * f;
  c.lat = 43.0 + (s.lat - 43.0) * f;
  c.coast_lon = -9.0 + (s.coast_lon + 9.0) * f;
  c.dx = s.dx * f;
  c.dy = s.dy * f;
  c.side = std::min(s.side, 0.2 * std::min(c.dx * deg_lon_m(), c.dy * deg_lat_m));
  // Carried to the coast within the first half of the run: the current
  // raised where it would not reach the coast by then.
  {
    const double east = -c.current * std::sin(c.current_from * pi / 180.0);
    const double reach = (c.coast_at(c.lat) - c.lon) * deg_lon_m() + c.dx * deg_lon_m();
    const double needed = reach / (0.5 * c.hours * 3600.0);
    if (east < needed) {
      const double toward = std::max(0.5, -std::sin(c.current_from * pi / 180.0));
      c.current = std::min(5.0, needed / toward);
    }
  }
  c.column_current = c.current;
  c.column_from = c.current_from;
  scenario fine = c;
  fine.step = 10;
  const world_run a = h.run(c, "beaching_coarse");
  const world_run b = h.run(fine, "beaching_fine");
  if (!a.ok() || !b.ok()) {
    if (a.ok() != b.ok()) {
      h.fail("beaching.run", "one step runs and the other does not: status " + std::to_string(a.status) + " and " +
                                 std::to_string(b.status) + " " + a.err.substr(0, 200) + b.err.substr(0, 200));
    }
    return;
  }
  h.mark("beaching");
  const double bound = h.b->at("coast.place");
  for (std::size_t t = 0; t < a.parts.size() && t < b.parts.size(); ++t) {
    int ashore_a = 0, ashore_b = 0;
    for (std::size_t k = 0; k < a.parts[t].size() && k < b.parts[t].size(); ++k) {
      const auto& p = a.parts[t][k];
      const auto& q = b.parts[t][k];
      ashore_a += p.state == 0;
      ashore_b += q.state == 0;
      if (p.state != 0 || q.state != 0) continue;
      const double de = (p.lon - q.lon) * deg_lon_m(), dn = (p.lat - q.lat) * deg_lat_m;
      if (std::hypot(de, dn) > bound) {
        h.fail("beaching.place", "particle " + std::to_string(k + 1) + " at " + std::to_string(t) + " h beached " +
                                     num(std::hypot(de, dn), 1) + " m apart with " + std::to_string(c.step) +
                                     " s and 10 s steps (" + num(de, 1) + " m east, " + num(dn, 1) + " m north; " +
                                     (c.coastline ? "coastline" : "bathymetry") + ", cells " +
                                     num(c.dx * deg_lon_m(), 0) + " by " + num(c.dy * deg_lat_m, 0) + " m)");
        return;
      }
    }
    if (s.object != 3 && ashore_a != ashore_b) {
      h.fail("beaching.count", std::to_string(ashore_a) + " particles ashore at " + std::to_string(t) + " h with " +
                                   std::to_string(c.step) + " s steps, " + std::to_string(ashore_b) +
                                   " with 10 s steps");
      return;
    }
  }
}

}  // namespace

// The same particles and shares, position within `frame.position`, share
// within `frame.share`, at the hourly outputs from `from`: "" or what differs.
std::string same_runs(const world_run& ra, const world_run& rb, int from, const bounds& b) {
  for (int t = from; t < static_cast<int>(ra.parts.size()) && t < static_cast<int>(rb.parts.size()); ++t) {
    if (ra.parts[t].size() != rb.parts[t].size()) {
      return "at " + std::to_string(t) + " h " + std::to_string(ra.parts[t].size()) + " against " +
             std::to_string(rb.parts[t].size()) + " particles";
    }
    for (std::size_t k = 0; k < ra.parts[t].size(); ++k) {
      const auto& p = ra.parts[t][k];
      const auto& q = rb.parts[t][k];
      const double d = std::hypot((p.lon - q.lon) * deg_lon_m(), (p.lat - q.lat) * deg_lat_m);
      // A particle in the air is not carried by the water.
      const bool in_air = p.state == 4 && q.state == 4;
      if ((!in_air && d > b.at("frame.position")) || p.state != q.state || std::fabs(p.depth - q.depth) > 1e-6) {
        return "particle " + std::to_string(k + 1) + " at " + std::to_string(t) + " h " + num(d, 2) + " m apart, state " +
               std::to_string(p.state) + " against " + std::to_string(q.state);
      }
    }
  }
  for (const auto& ra_row : ra.rows) {
    const auto ta = ra_row.find("time (h)");
    if (ta == ra_row.end() || ta->second < from - 1e-6) continue;
    for (const auto& rb_row : rb.rows) {
      const auto tb = rb_row.find("time (h)");
      if (tb == rb_row.end() || std::fabs(tb->second - ta->second) > 1e-3) continue;
      // The slick's area too: a row that shows no slick for one shows none
      // for the other.
      const auto area_a = ra_row.find("area (m2)"), area_b = rb_row.find("area (m2)");
      if (area_a != ra_row.end() && area_b != rb_row.end() &&
          std::fabs(area_a->second - area_b->second) > 1e-6 * std::max(area_a->second, area_b->second) + 0.01) {
        return "area (m2) at " + num(ta->second, 3) + " h " + num(area_a->second, 1) + " against " +
               num(area_b->second, 1);
      }
      for (const auto& [label, value] : ra_row) {
        if (label.size() < 3 || label.compare(label.size() - 3, 3, "(%)") != 0) continue;
        const auto other = rb_row.find(label);
        if (other == rb_row.end()) continue;
        if (std::fabs(value - other->second) > b.at("frame.share") + 1e-9) {
          return label + " at " + num(ta->second, 3) + " h " + num(value, 3) + " against " + num(other->second, 3);
        }
      }
    }
  }
  return "";
}

// Wet/dry grids.  A mask wet everywhere changes nothing: the case with its
// current node lists given the wet/dry column, all 1, against the case
// itself.  A spill released on a tidal flat (its cells dry in the first
// records, wet after) waits there and is released for its spreading and
// weathering when the tide covers it: from the first hourly row after the
// flat is covered, its particles and every share are those of the same
// spill released then on the grid wet everywhere (no walk: the same draws).
void wet_dry(const scenario& s, const world_run& base, const world_hooks& h) {
  if (s.flat_records == 0 || !(s.files & 4) || s.dims != 1 || s.coast || !h.wanted("flat")) return;
  scenario wet = s;
  wet.wetdry = 1;
  const world_run rw = h.run(wet, "wet_everywhere");
  h.mark("flat");
  if (!rw.ok()) {
    h.fail("flat.run", "with a mask wet everywhere the run ends with status " + std::to_string(rw.status) + ": " +
                           rw.err.substr(0, 300));
    return;
  }
  if (base.ok()) {
    const std::string apart = same_runs(rw, base, 0, *h.b);
    if (!apart.empty()) h.fail("flat.wet", "current node lists with a wet/dry column wet everywhere against none: " + apart);
  }
  scenario a = s;
  a.wetdry = 1;
  a.flat = 1;
  a.walk = false;
  a.kh = 0.0;
  a.pulses = false;
  a.start_h = 0.0;
  a.hours = std::max(s.hours, s.flat_records + 2);
  a.side = std::min(s.side, 0.5 * std::min(s.dx * deg_lon_m(), s.dy * deg_lat_m));
  scenario b = a;
  b.flat = 0;
  b.start_h = s.flat_records;
  const world_run ra = h.run(a, "flat");
  const world_run rb = h.run(b, "flat_covered");
  if (!ra.ok() || !rb.ok()) {
    if (ra.ok() != rb.ok()) {
      h.fail("flat.run", "on the flat and released when covered: status " + std::to_string(ra.status) + " and " +
                             std::to_string(rb.status) + " " + ra.err.substr(0, 200) + rb.err.substr(0, 200));
    }
    return;
  }
  const std::string apart = same_runs(ra, rb, s.flat_records + 1, *h.b);
  if (!apart.empty()) {
    h.fail("flat.released", "a spill on a flat dry for " + std::to_string(s.flat_records) +
                                " h against the spill released when the tide covers it: " + apart);
  }
}

void check_world(const scenario& s, const world_run& base, const world_hooks& h) {
  channel_even(s, h);
  grid_edge(s, h);
  beaching_place(s, h);
  wet_dry(s, base, h);
}

const std::vector<std::string>& world_bounds() {
  static const std::vector<std::string> keys = {"walk.even_chi2", "walk.even_step_along", "coast.place",
                                                 "frame.position", "frame.share"};
  return keys;
}

}  // namespace orvel::sweep
