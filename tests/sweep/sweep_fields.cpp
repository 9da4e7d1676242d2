// Currents that vary in space and in time for the sweep (sweep_fields.hpp).
//
// The varying current is the case's uniform current (its surface and column
// speeds and directions, which the frame pair adds to) plus a part that
// changes from one hourly record to the next, the same everywhere, plus a
// part that changes across the grid along one axis, the same at every
// record: a gradient (linear in the node index) or a front (a jump between
// two neighbouring node columns or rows).  The files give each at the model
// grid's nodes; between nodes the model interpolates linearly and between
// records it blends linearly in time, so that the field written here is,
// between nodes and records, exactly the one field_current() gives.
#include "tests/sweep/sweep_fields.hpp"

#include "tests/sweep/sweep.hpp"
#include "tests/sweep/sweep_winds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orvel::sweep {

namespace fs = std::filesystem;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int nodes = 21;
constexpr double tide_period_h = 12.42;  // M2

// The metres of a degree as the model takes them on this grid (its mean
// latitude 43, the single-precision pi of its conversion).
double deg_lon_m() { return std::cos(43.0 * static_cast<double>(3.1416f) / 180.0) * 111317.359375; }
constexpr double deg_lat_m = 111317.359375;

// The grid as the scenario files give it: its south-west node and spacings
// to six decimals, each node a whole number of spacings from the first.
double six(double v) { return std::round(v * 1e6) / 1e6; }
double lon0(const scenario& s) { return six(-9.0 - 10 * s.dx); }
double lat0(const scenario& s) { return six(43.0 - 10 * s.dy); }
double spacing_x(const scenario& s) { return six(s.dx); }
double spacing_y(const scenario& s) { return six(s.dy); }

// East and north parts of a speed toward `toward` degrees from north.
void parts_toward(double speed, double toward, double& e, double& n) {
  e = speed * std::sin(toward * pi / 180.0);
  n = speed * std::cos(toward * pi / 180.0);
}
// ... and of one coming from `from` degrees.
void parts_from(double speed, double from, double& e, double& n) { parts_toward(-speed, from, e, n); }

std::string f(double v, int digits = 6) {
  char b[48];
  std::snprintf(b, sizeof b, "%.*f", digits, v);
  return b;
}

void put(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string get(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The part that changes in time, at record j (0-based, j hours after the
// forcing's start), m/s east and north.
void time_part(const scenario& s, int j, double& e, double& n) {
  e = n = 0.0;
  switch (s.vf_time) {
    case 1:  // turning by vf_turn degrees an hour
      parts_toward(s.vf_amp, s.vf_dir + s.vf_turn * j, e, n);
      break;
    case 2:  // reversing every record: slack half-way between two records
      parts_toward(j % 2 == 0 ? s.vf_amp : -s.vf_amp, s.vf_dir, e, n);
      break;
    case 3:  // an M2-like tide, slack at vf_phase hours
      parts_toward(s.vf_amp * std::sin(2.0 * pi * (j - s.vf_phase) / tide_period_h), s.vf_dir, e, n);
      break;
    case 4:  // a ramp from rest: the first record takes the current off
      if (j == 0) parts_toward(-s.vf_amp, s.vf_dir, e, n);
      break;
    default:
      break;
  }
}

// The part that changes across the grid, at fractional node index a along
// its axis (the node values, linear between nodes).
double space_weight(const scenario& s, double a) {
  if (s.vf_space == 1) return a - 10.0;  // vf_g m/s per node
  if (s.vf_space == 2) {                 // a front of vf_g m/s between two nodes
    const double w = std::clamp(a - s.vf_front, 0.0, 1.0);
    return w - 0.5;
  }
  return 0.0;
}

void space_part(const scenario& s, double x, double y, double& e, double& n) {
  e = n = 0.0;
  if (s.vf_space == 0) return;
  const double w = s.vf_g * space_weight(s, s.vf_axis == 1 ? x : y);
  parts_toward(w, s.vf_sdir, e, n);
}

// The varying part of record j at node (i, k).
void varying_at_node(const scenario& s, int j, int i, int k, double& e, double& n) {
  double te, tn, se, sn;
  time_part(s, j, te, tn);
  space_part(s, i, k, se, sn);
  e = te + se;
  n = tn + sn;
}

// The layers of a 3-D case: depths, and the share of the varying part
// each keeps (the layer at the surface all of it).
std::vector<double> layer_depths(const scenario& s) { return {0.0, 0.5 * s.sea_depth, s.sea_depth}; }
double layer_keep(const scenario& s, double depth) { return 1.0 - s.vf_shear * depth / s.sea_depth; }

}  // namespace

bool fields_on(const scenario& s) { return s.vf != 0; }

bool fields_galilean(const scenario& s) { return s.vf == 0 || s.vf_space == 0; }

void draw_fields(scenario& s, rng& w) {
  // Cells far from square, in metres: east three times north or north three
  // times east (the smaller spacing as drawn); the release, the coast and
  // its tilt keep their places in cells.
  s.cells = w.chance(0.35) ? 1 + w.below(2) : 0;
  if (s.cells != 0) {
    const double dx = s.dx, dy = s.dy;
    if (s.cells == 1) {
      s.dx = 3.0 * dy * deg_lat_m / deg_lon_m();
    } else {
      s.dy = 3.0 * dx * deg_lon_m() / deg_lat_m;
    }
    s.lon = -9.0 + (s.lon + 9.0) / dx * s.dx;
    s.lat = 43.0 + (s.lat - 43.0) / dy * s.dy;
    s.coast_lon = -9.0 + (s.coast_lon + 9.0) / dx * s.dx;
    s.coast_tilt = s.coast_tilt * (s.dx / s.dy) / (dx / dy);
  }
  s.vf = w.chance(0.5) ? 1 : 0;
  if (!s.vf) return;
  s.vf_time = w.below(5);
  s.vf_space = w.below(3);
  if (s.vf_time == 0 && s.vf_space == 0) s.vf_space = 1 + w.below(2);
  // A uniform series carries no part that varies in space, nor a 3-D current
  // blended in time: a 3-D case takes grid files or node lists.
  s.vf_form = s.vf_space == 0 && s.dims == 1 ? w.below(3) : 1 + w.below(2);
  s.vf_amp = w.uniform(0.1, 1.0);
  s.vf_dir = w.uniform(0.0, 360.0);
  s.vf_turn = w.uniform(30.0, 120.0) * (w.chance(0.5) ? 1.0 : -1.0);
  s.vf_phase = w.uniform(0.5, s.hours - 0.5);
  s.vf_axis = 1 + w.below(2);
  s.vf_g = s.vf_space == 1 ? w.uniform(-0.08, 0.08) : w.uniform(-0.8, 0.8);
  // Half the space parts flow across their axis (a shear), half any way.
  const double axis_dir = s.vf_axis == 1 ? 90.0 : 0.0;
  s.vf_sdir = w.chance(0.5) ? axis_dir + (w.chance(0.5) ? 90.0 : -90.0) : w.uniform(0.0, 360.0);
  s.vf_front = 8 + w.below(4);
  s.vf_shear = w.uniform(0.0, 0.9);
  const double ramp_to = w.uniform(0.1, 1.0);
  if (s.vf_time == 2 || s.vf_time == 3) {
    // A tide through slack: the surface current is the tide's alone.
    s.current = 0.0;
  } else if (s.vf_time == 4) {
    // A ramp from rest up to the surface current as drawn (or, where that
    // is still water, up to a current drawn here).
    if (s.current < 0.05) s.current = ramp_to;
    s.vf_amp = s.current;
    s.vf_dir = s.current_from + 180.0;
  }
}

void field_current(const scenario& s, double hours, double x, double y, double& east, double& north) {
  parts_from(s.current, s.current_from, east, north);
  if (!s.vf) return;
  const double t = std::max(hours, 0.0);
  const int j = static_cast<int>(std::floor(t));
  const double fr = t - j;
  double e0, n0, e1, n1, se, sn;
  time_part(s, j, e0, n0);
  time_part(s, j + 1, e1, n1);
  space_part(s, x, y, se, sn);
  east += (1.0 - fr) * e0 + fr * e1 + se;
  north += (1.0 - fr) * n0 + fr * n1 + sn;
}

void write_fields(const scenario& s, const fs::path& dir) {
  if (!s.vf) return;
  const int n = s.hours + 2;
  const std::string ns = std::to_string(n);
  const int form = s.dims == 2 && s.vf_form == 0 ? 1 : s.vf_form;
  const bool layered = s.dims == 2;
  std::string block;
  if (form == 0) {
    // A uniform series: speed and the direction it comes from, per record.
    std::string series;
    for (int j = 0; j < n; ++j) {
      double e, no;
      field_current(s, j, 10.0, 10.0, e, no);
      const double speed = std::hypot(e, no);
      double from = speed == 0.0 ? 0.0 : std::atan2(-e, -no) * 180.0 / pi;
      if (from < 0.0) from += 360.0;
      series += f(speed, 6) + " " + f(from, 4) + "\n";
    }
    put(dir / "lstcurr.pre", series);
    block = "2 0 0 0 0 0\n1\n1 1\n1 " + ns + " 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n";
  } else {
    const std::string grid6 = f(lon0(s), 6) + " " + f(lat0(s), 6) + " " + f(s.dx, 6) + " " + f(s.dy, 6) + " 21 21";
    std::vector<int> order(nodes * nodes);
    for (int k = 0; k < nodes * nodes; ++k) order[k] = k;
    {
      rng shuffle(s.seed * 131 + 7 + static_cast<uint64_t>(s.index));
      for (int k = nodes * nodes - 1; k > 0; --k) std::swap(order[k], order[shuffle.below(k + 1)]);
    }
    double se, sn, ce, cn;
    parts_from(s.current, s.current_from, se, sn);
    parts_from(s.column_current, s.column_from, ce, cn);
    const std::vector<double> depths = layered ? layer_depths(s) : std::vector<double>{0.0};
    std::string ul, vl;
    for (int j = 0; j < n; ++j) {
      for (std::size_t m = 0; m < depths.size(); ++m) {
        const double keep = layer_keep(s, depths[m]);
        const double be = m == 0 ? se : ce, bn = m == 0 ? sn : cn;
        auto value = [&](int i, int k, bool east_part) {
          double e, no;
          varying_at_node(s, j, i, k, e, no);
          return f(east_part ? be + keep * e : bn + keep * no, 6);
        };
        std::string u, v;
        if (form == 1) {
          for (int k = nodes - 1; k >= 0; --k) {
            for (int i = 0; i < nodes; ++i) {
              u += (i ? " " : "") + value(i, k, true);
              v += (i ? " " : "") + value(i, k, false);
            }
            u += "\n";
            v += "\n";
          }
        } else {
          for (const int q : order) {
            const int i = q % nodes, k = q / nodes;
            const std::string at = f(lon0(s) + i * spacing_x(s), 6) + " " + f(lat0(s) + k * spacing_y(s), 6) + " ";
            u += at + value(i, k, true) + "\n";
            v += at + value(i, k, false) + "\n";
          }
        }
        const std::string tag = std::to_string(j + 1) + "_L" + std::to_string(m + 1) + ".txt";
        put(dir / ("vu_" + tag), u);
        put(dir / ("vv_" + tag), v);
        ul += "vu_" + tag + "\n";
        vl += "vv_" + tag + "\n";
      }
    }
    put(dir / "U_lstcurr.pre", ul);
    put(dir / "V_lstcurr.pre", vl);
    if (layered) {
      std::string ld = "layer, depth (m)\n";
      for (std::size_t m = 0; m < depths.size(); ++m) ld += std::to_string(m + 1) + " " + f(depths[m], 3) + "\n";
      put(dir / "currents_layerDepths.pre", ld);
    }
    const std::string counts = form == 1 ? "0 0 0" : std::to_string(nodes * nodes) + " " +
                                                         std::to_string(nodes * nodes) + " 0";
    block = "1 1 0 0 0 0\n1\n" + std::string(form == 1 ? "2" : "1") + " 1\n1 " + ns + " 0\n" + counts + "\n" +
            grid6 + "\n" + grid6 + "\n";
  }
  // The current block (records 22 to 28, seven lines) of the scenario file,
  // and the currents blended in time in the run file.
  std::string cfg = get(dir / "SWEP.cfg");
  const std::string mark = "* forcing, hourly\n";
  const auto at = cfg.find(mark);
  if (at == std::string::npos) throw std::runtime_error("write_fields: no forcing block in SWEP.cfg");
  std::size_t end = at + mark.size();
  for (int l = 0; l < 7; ++l) end = cfg.find('\n', end) + 1;
  cfg = cfg.substr(0, at + mark.size()) + block + cfg.substr(end);
  put(dir / "SWEP.cfg", cfg);
  // Record 11 keeps the wind's and the waves' blend and blends the currents.
  std::string run = get(dir / "SWEP.run");
  const std::string head = "; scheme\n";
  const auto r = run.find(head);
  if (r == std::string::npos || run.compare(r + head.size() + 3, 3, " 0\n") != 0) {
    throw std::runtime_error("write_fields: no interpolation record in SWEP.run");
  }
  const auto line = run.rfind('\n', r) + 1;
  const std::string flags = run.substr(r + head.size(), 4);
  run.replace(line, r + head.size() + 6 - line,
              (flags == "0 0 " ? std::string("* currents") : std::string("* forcing")) + " blended in time" + head +
                  flags + "1\n");
  put(dir / "SWEP.run", run);
}

std::string fields_text(const scenario& s) {
  std::string t;
  if (s.cells == 1) t += ", east cells 3 times the north";
  if (s.cells == 2) t += ", north cells 3 times the east";
  if (!s.vf) return t;
  static const char* const times[] = {"steady", "turning", "reversing", "tidal", "ramping"};
  static const char* const spaces[] = {"", " with a gradient", " with a front"};
  static const char* const forms[] = {"a series", "grid files", "node lists"};
  const int form = s.dims == 2 && s.vf_form == 0 ? 1 : s.vf_form;
  return t + ", a " + times[s.vf_time] + " current" + spaces[s.vf_space] +
         (s.vf_space ? (s.vf_axis == 1 ? " eastward" : " northward") : "") + " from " + forms[form] +
         (s.dims == 2 ? " in layers" : "");
}

bool fields_simpler(scenario& s) {
  if (s.vf && s.vf_space != 0 && s.vf_time != 0) {
    s.vf_space = 0;
    if (s.dims == 1) s.vf_form = 0;
    return true;
  }
  if (s.vf && s.vf_form != 0 && s.vf_space == 0 && s.dims == 1) {
    s.vf_form = 0;
    return true;
  }
  return false;
}

void field_path(const scenario& s, double from_h, double to_h, double we, double wn, double& lon, double& lat) {
  const double dt = s.step;
  const double mlon = deg_lon_m();
  auto vel = [&](double t_s, double x, double y, double& u, double& v) {
    const double fx = (x - lon0(s)) / spacing_x(s), fy = (y - lat0(s)) / spacing_y(s);
    field_current(s, t_s / 3600.0, fx, fy, u, v);
    // The wind's drift: `we`, `wn` for the wind as drawn, and a × the part
    // that the wind's change in time and across the grid adds.
    double ce, cn;
    wind_change(s, t_s / 3600.0, fx, fy, ce, cn);
    u += we + s.drag * ce;
    v += wn + s.drag * cn;
  };
  const long steps = std::lround((to_h - from_h) * 3600.0 / dt);
  for (long k = 0; k < steps; ++k) {
    const double t = from_h * 3600.0 + k * dt;
    double u1, v1;
    vel(t, lon, lat, u1, v1);
    if (!s.runge_kutta) {
      lon += u1 * dt / mlon;
      lat += v1 * dt / deg_lat_m;
      continue;
    }
    double u2, v2, u3, v3, u4, v4;
    vel(t + 0.5 * dt, lon + 0.5 * dt * u1 / mlon, lat + 0.5 * dt * v1 / deg_lat_m, u2, v2);
    vel(t + 0.5 * dt, lon + 0.5 * dt * u2 / mlon, lat + 0.5 * dt * v2 / deg_lat_m, u3, v3);
    vel(t + dt, lon + dt * u3 / mlon, lat + dt * v3 / deg_lat_m, u4, v4);
    lon += dt * (u1 + 2.0 * u2 + 2.0 * u3 + u4) / 6.0 / mlon;
    lat += dt * (v1 + 2.0 * v2 + 2.0 * v3 + v4) / 6.0 / deg_lat_m;
  }
}

namespace {

double metres(double dlon, double dlat) { return std::hypot(dlon * deg_lon_m(), dlat * deg_lat_m); }

bool afloat(const field_particle& p) { return p.state == 1 && p.depth == 0.0; }

// The case's partner with no random walk, no spreading and no coast, whose
// particles afloat move with the current and the wind drift alone.
scenario drift_only(const scenario& s) {
  scenario c = s;
  c.walk = false;
  c.kh = 0.0;
  c.wind_shear_east = c.wind_shear_north = 0.0;
  if (c.object != 1) c.spreading = false;
  // No breaking waves take particles under for part of an hour.
  c.dispersion = false;
  return c;
}

// The path worked by hand: each particle afloat at two hourly outputs (and
// released by the first) lies where the scheme's steps in the field as
// drawn take it from its place at the first.
// Returns the number of particle-hours it held the law to.
int hand_path(const scenario& c, const field_run& r, const std::string& label, const field_env& env) {
  int held = 0;
  double we, wn;
  parts_from(c.wind, c.wind_from, we, wn);
  we *= c.drag;
  wn *= c.drag;
  const double bound = env.b->at("drift.position");
  for (std::size_t h = 1; h < r.parts.size(); ++h) {
    const auto& a = r.parts[h - 1];
    const auto& b = r.parts[h];
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
      if (a[k].spill != b[k].spill || a[k].sub != b[k].sub) break;
      if (!afloat(a[k]) || !afloat(b[k])) continue;
      const double start = c.start_h + (a[k].sub - 1) * c.interval_s / 3600.0;
      if (a[k].hours < start - 1e-9) continue;
      double lon = a[k].lon, lat = a[k].lat;
      field_path(c, a[k].hours, b[k].hours, we, wn, lon, lat);
      const double d = metres(b[k].lon - lon, b[k].lat - lat);
      if (d > bound) {
        env.fail("fields.path", label + ": particle " + std::to_string(k + 1) + " afloat from " +
                                    std::to_string(h - 1) + " to " + std::to_string(h) + " h lies " + f(d, 2) +
                                    " m from its path worked by hand (" + f((b[k].lon - lon) * deg_lon_m(), 2) +
                                    " m east, " + f((b[k].lat - lat) * deg_lat_m, 2) + " m north; " +
                                    std::to_string(c.step) + " s " + (c.runge_kutta ? "Runge-Kutta" : "Euler") +
                                    " steps)");
        return held;
      }
      ++held;
    }
  }
  return held;
}

// Runge-Kutta's drawn step against 10 s steps in a smooth field: the centre
// of the particles afloat in both runs at each hourly output, for a release
// at the surface (what comes up from below meets the surface at a time that
// hangs on the step, and drifts from there).
void rk_step(const scenario& c, const field_run& a, const field_run& b, const field_env& env) {
  const double bound = env.b->at("step.drift_rk");
  for (std::size_t h = 1; h < a.parts.size() && h < b.parts.size(); ++h) {
    double sx = 0.0, sy = 0.0;
    int n = 0;
    for (std::size_t k = 0; k < a.parts[h].size() && k < b.parts[h].size(); ++k) {
      if (!afloat(a.parts[h][k]) || !afloat(b.parts[h][k])) continue;
      sx += (a.parts[h][k].lon - b.parts[h][k].lon) * deg_lon_m();
      sy += (a.parts[h][k].lat - b.parts[h][k].lat) * deg_lat_m;
      ++n;
    }
    if (n == 0) continue;
    const double d = std::hypot(sx / n, sy / n);
    if (d > bound) {
      env.fail("fields.step", std::to_string(c.step) + " s against 10 s Runge-Kutta steps: the centre of " +
                                  std::to_string(n) + " particles afloat at " + std::to_string(h) + " h " + f(d, 2) +
                                  " m apart");
      return;
    }
  }
}

// The same field in another form: every particle in the same place and
// state, every share the same (taken without the walk: at slack its
// direction is that of a residue of rounding, which each form rounds its
// own way).
void other_form(const scenario& s, const field_run& base, const field_env& env) {
  scenario o = s;
  const int form = s.dims == 2 && s.vf_form == 0 ? 1 : s.vf_form;
  o.vf_form = form == 0 ? 1 + s.index % 2 : 3 - form;
  const field_run& a = base;
  const field_run b = env.run(o, "fields_source_other");
  static const char* const forms[] = {"a series", "grid files", "node lists"};
  const std::string pair = std::string(forms[form]) + " against " + forms[o.vf_form];
  env.mark("fields");
  if (!b.ok) {
    env.fail("fields.source", pair + ": the other form ends with status " + std::to_string(b.status) + ": " +
                                  b.err.substr(0, 300));
    return;
  }
  const double pos = env.b->at("frame.position");
  for (std::size_t h = 0; h < a.parts.size() && h < b.parts.size(); ++h) {
    if (a.parts[h].size() != b.parts[h].size()) {
      env.fail("fields.source", pair + ": at " + std::to_string(h) + " h " + std::to_string(a.parts[h].size()) +
                                    " against " + std::to_string(b.parts[h].size()) + " particles");
      return;
    }
    for (std::size_t k = 0; k < a.parts[h].size(); ++k) {
      const auto& p = a.parts[h][k];
      const auto& q = b.parts[h][k];
      const double d = metres(q.lon - p.lon, q.lat - p.lat);
      if (d > pos || q.state != p.state || std::fabs(q.depth - p.depth) > 1e-3) {
        env.fail("fields.source", pair + ": particle " + std::to_string(k + 1) + " at " + std::to_string(h) +
                                      " h lies " + f(d, 2) + " m apart (state " + std::to_string(p.state) +
                                      " against " + std::to_string(q.state) + ", depth " + f(p.depth, 3) +
                                      " against " + f(q.depth, 3) + ")");
        return;
      }
    }
  }
  const double share = env.b->at("frame.share");
  for (std::size_t i = 0; i < a.rows.size() && i < b.rows.size(); ++i) {
    for (std::size_t l = 0; l < a.labels.size() && l < b.labels.size(); ++l) {
      const std::string& label = a.labels[l];
      if (label != b.labels[l] || label.size() < 3 || label.compare(label.size() - 3, 3, "(%)") != 0) continue;
      if (l >= a.rows[i].size() || l >= b.rows[i].size()) continue;
      const double d = std::fabs(a.rows[i][l] - b.rows[i][l]);
      if (d > share + 1e-9) {
        env.fail("fields.source", pair + ": " + label + " at row " + std::to_string(i + 1) + ": " +
                                      f(a.rows[i][l], 3) + " against " + f(b.rows[i][l], 3));
        return;
      }
    }
  }
}

// The spread along and across a tide: 4,000 particles of a floating object
// from a point at sea, no wind, the tide alone (through slack); at the last
// output the variance along the tide is 2 K t and across it 2 (K / 10) t,
// t the time of the steps that move (a step whose drift is under the slack
// speed at its start, middle or end may take no walk).
void tide_spread(const scenario& s, const field_env& env) {
  if (!(s.vf_time == 2 || s.vf_time == 3) || !s.walk || !(s.kh > 0.0) || s.river) return;
  scenario t = s;
  t.object = 1;
  t.dims = 1;
  t.what = {"floating object", "drawn", 0, 500.0, 15.0, 1.0, 15.0, 0, 0, 100.0, 1.0, 0.0, 0.0};
  t.where = release_point::surface;
  t.release_depth = 0.0;
  t.coast = t.on_land = t.strip = false;
  t.pulses = false;
  t.start_h = 0.0;
  t.side = 0.0;
  t.wind = 0.0;
  t.drag = 0.0;
  t.wind_shear_east = t.wind_shear_north = 0.0;
  steady_winds(t);
  t.files = 0;
  t.vf_space = 0;
  t.particles = 4000;
  const field_run r = env.run(t, "fields_tide");
  if (!r.ok || r.parts.empty()) return;
  const auto& last = r.parts.back();
  double ae, an;
  parts_toward(1.0, s.vf_dir, ae, an);
  double sa = 0.0, sc = 0.0, saa = 0.0, scc = 0.0;
  int n = 0;
  for (const auto& p : last) {
    if (p.state != 1) continue;
    const double x = (p.lon - s.lon) * deg_lon_m(), y = (p.lat - s.lat) * deg_lat_m;
    const double along = x * ae + y * an, across = -x * an + y * ae;
    sa += along;
    sc += across;
    saa += along * along;
    scc += across * across;
    ++n;
  }
  if (n < 1000) return;
  const double va = (saa - sa * sa / n) / (n - 1), vc = (scc - sc * sc / n) / (n - 1);
  const double total = 3600.0 * t.hours;
  int still = 0;
  const double slack = env.b->at("walk.slack_speed");
  for (long k = 0; k * t.step < total; ++k) {
    bool any = false;
    for (const double q : {0.0, 0.5, 1.0}) {
      double e, no;
      field_current(t, (k + q) * t.step / 3600.0, 10.0, 10.0, e, no);
      any = any || std::hypot(e, no) < 2.0 * slack;
    }
    still += any;
  }
  const double moving = total - still * static_cast<double>(t.step);
  const double tol = env.b->at("fields.tide_variance");
  env.mark("fields");
  const double ra = va / (2.0 * s.kh * total), rc = vc / (0.2 * s.kh * total);
  const double low = moving / total * (1.0 - tol), high = 1.0 + tol;
  if (ra < low || ra > high || rc < low || rc > high) {
    env.fail("fields.tide", "variance over 2 D t along the tide " + f(ra, 4) + ", across it " + f(rc, 4) +
                                " (allowed " + f(low, 3) + " to " + f(high, 3) + "; K " + f(s.kh, 4) + " m2/s, " +
                                std::to_string(t.step) + " s " + (t.runge_kutta ? "Runge-Kutta" : "Euler") +
                                " steps, " + std::to_string(still) + " steps near slack, " + std::to_string(n) +
                                " particles)");
  }
}

}  // namespace

void check_fields(const scenario& s, const field_env& env) {
  // A varying current, or a wind that varies in time or across the grid.
  if (!s.vf && !wind_varies(s)) return;
  if (s.vf) tide_spread(s, env);
  if (s.coast || s.on_land) return;
  const scenario c = drift_only(s);
  const field_run a = env.run(c, "fields_path");
  if (!a.ok) return;
  env.mark("fields");
  if (hand_path(c, a, "the drawn step", env) == 0) {
    // Nothing stayed afloat for an hour (a chemical that sinks, dissolves
    // or goes to the air): the law is held to a floating object's path in
    // the same field with the same scheme and step.
    scenario o = c;
    o.object = 1;
    o.what = {"floating object", "drawn", 0, 500.0, 15.0, 1.0, 15.0, 0, 0, 100.0, 1.0, 0.0, 0.0};
    o.where = release_point::surface;
    o.release_depth = 0.0;
    const field_run r = env.run(o, "fields_path_object");
    if (r.ok) hand_path(o, r, "a floating object, the drawn step", env);
  }
  if (c.step != 10) {
    scenario fine = c;
    fine.step = 10;
    const field_run b = env.run(fine, "fields_path_10s");
    if (b.ok) {
      hand_path(fine, b, "10 s steps", env);
      const bool front = (c.vf && c.vf_space == 2) || (wind_varies(c) && c.vw_front != 0 && (c.files & 1));
      if (c.runge_kutta && !front && c.where == release_point::surface) rk_step(c, a, b, env);
    }
  }
  if (s.vf) other_form(c, a, env);
}

}  // namespace orvel::sweep
