// Where a particle's move meets land.  A move is a straight path from the
// particle's position at the start of the step to where the step takes it;
// land is what the state update (update_indp) finds for a particle afloat:
// a model cell of depth 0 or less over a fixed current grid, and over a
// time-varying current grid what its mask and the model depths make land in
// the run's land-search mode.  A step long enough to carry a particle over
// the coast and inland (or over a bank and out of the grid) stops it where
// its path first meets land, whatever the step, instead of leaving it afloat
// over land until the next step's coast search.
//
// The path is followed cell by cell: between two crossings of the lines of
// the grids that the land test reads, every lookup of the test gives the same
// cell, so one look at the middle of each stretch decides it.  A path that
// stays in the cells it started in has nothing to cross (its start is sea:
// the state update of the step turned a particle over land into state 2
// before the move), which is all the test costs for most moves.
//
// Over a fixed current grid (land from the model depths, which stay as read
// for the whole run) a table built once at the start of a run (land_reach)
// says which blocks of two by two model cells hold no land: a move whose
// ends lie in one such block cannot meet land and takes no walk, and on a
// grid without land no move is looked at at all.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "control/state/var_cfg.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_mallasforz.hpp"
#include "control/state/var_run.hpp"
#include "transport/grid_cell.hpp"

namespace orvel {

// The model grid's land, as the quick look of a fixed current grid's land
// test reads it: for each model cell (i, j) (from 0), whether the block of
// cells i .. i + 1, j .. j + 1 (those of them in the grid: outside it
// nothing is land) holds no cell of depth 0 or less.  Built from var_mallas
// once per run (the depths do not change within a run) and kept with the
// grid it was built for, so that a table of another grid is never read.
struct land_reach {
  const float* depths = nullptr;  // the depth array it was built from
  int64_t nx = 0, ny = 0;
  double x0 = 0.0, y0 = 0.0, dx = 0.0, dy = 0.0;
  bool any_land = false;
  std::vector<uint8_t> clear;  // (i + nx j): 1 when the block holds no land
  // The largest rectangle of cells without land, cells i0 .. i1, j0 .. j1
  // (from 0; none when i1 < i0): a move from in it to in it stays on it.
  int64_t open_i0 = 0, open_i1 = -1, open_j0 = 0, open_j1 = -1;
  // That rectangle in degrees, drawn in by open_margin of a cell on every
  // side (empty without one): a position strictly inside it finds a model
  // cell of the rectangle whatever the rounding of the lookup, and that
  // cell is at least `open_shallowest` deep (the least depth of the
  // rectangle's cells, those that are not a number left out).
  static constexpr double open_margin = 1e-6;
  double open_x0 = HUGE_VAL, open_x1 = -HUGE_VAL, open_y0 = HUGE_VAL, open_y1 = -HUGE_VAL;
  float open_shallowest = HUGE_VALF;
};

// Builds the table of the model grid in var_mallas (none without depths);
// forget_land_reach drops it.
void build_land_reach();
void forget_land_reach();
// The table when one was built for the model grid now in var_mallas, else
// null.
const land_reach* land_reach_of_grid();

// The table for the length of a scope (a run): built on entry, dropped on
// leaving, however the scope is left.
struct land_reach_scope {
  land_reach_scope() { build_land_reach(); }
  ~land_reach_scope() { forget_land_reach(); }
  land_reach_scope(const land_reach_scope&) = delete;
  land_reach_scope& operator=(const land_reach_scope&) = delete;
};

struct land_rule {
  // Which land the state update finds: none (no land test), the model
  // depths (fixed current grid), a wet/dry grid in land-search mode 1 or 2,
  // a radar-coverage grid in mode 1 or 2.
  enum class kind : int8_t { none, depth, wetdry_1, wetdry_2, radar_1, radar_2 };
  kind k = kind::none;
  double loni = 0.0, lons = 0.0, lati = 0.0, lats = 0.0;  // the domain box
  bool model = false, current = false;                   // the grids the test reads
  // The origins and inverse spacings of the grids the test reads, for the
  // quick look at whether a path leaves its cells.
  double mx0 = 0.0, mxi = 0.0, my0 = 0.0, myi = 0.0, cx0 = 0.0, cxi = 0.0, cy0 = 0.0, cyi = 0.0;
  // The blocks of the model grid free of land (land_reach), for land from
  // the model depths when the run built them; null otherwise.
  const uint8_t* clear = nullptr;
  int64_t clear_nx = 0, clear_ny = 0;
  // The largest rectangle of the model grid free of land (land_reach),
  // drawn in by a millionth of a cell on every side, in degrees: a move
  // with both ends strictly inside it cannot meet land (the rectangle is
  // convex), which two comparisons per end settle.  Empty without one.
  double open_x0 = HUGE_VAL, open_x1 = -HUGE_VAL, open_y0 = HUGE_VAL, open_y1 = -HUGE_VAL;

  // The rule of the run, with the domain box in var_mallas (after any
  // reset to the current grid).
  static land_rule of_run() {
    land_rule r;
    const auto& g = var_mallas;
    r.loni = g.loni;
    r.lons = g.lons;
    r.lati = g.lati;
    r.lats = g.lats;
    const int32_t variable = var_cfg.currentgrid_variable__y_n;
    const int32_t grid = var_cfg.variablecurrgrid__wetdry_radar;
    const int32_t mode = var_run.search_land__mask_maskandcoast;
    if (variable == 0) {
      r.k = g.d.allocated() ? kind::depth : kind::none;
    } else if (variable == 1 && (grid == 1 || grid == 2) && (mode == 1 || mode == 2)) {
      r.k = grid == 1 ? (mode == 1 ? kind::wetdry_1 : kind::wetdry_2) : (mode == 1 ? kind::radar_1 : kind::radar_2);
    }
    r.model = r.k == kind::depth || r.k == kind::wetdry_2 || r.k == kind::radar_2;
    r.current = r.k != kind::none && r.k != kind::depth;
    if (r.model && !g.d.allocated()) r.k = kind::none;
    const auto& f = var_mallasforz;
    r.mx0 = g.grid0_x;
    r.mxi = 1.0 / g.deltax;
    r.my0 = g.grid0_y;
    r.myi = 1.0 / g.deltay;
    r.cx0 = f.gridformatcurru_0x;
    r.cxi = 1.0 / f.gridformatcurru_deltax;
    r.cy0 = f.gridformatcurru_0y;
    r.cyi = 1.0 / f.gridformatcurru_deltay;
    if (r.k == kind::depth) {
      if (const land_reach* n = land_reach_of_grid()) {
        if (!n->any_land) {
          r.k = kind::none;  // no cell is land: no move meets any
        } else {
          r.clear = n->clear.data();
          r.clear_nx = n->nx;
          r.clear_ny = n->ny;
          r.open_x0 = n->open_x0;
          r.open_x1 = n->open_x1;
          r.open_y0 = n->open_y0;
          r.open_y1 = n->open_y1;
        }
      }
    }
    return r;
  }

  bool active() const { return k != kind::none; }

  // True when the state update turns a particle afloat at (x, y) into a
  // particle over land (state 2).
  bool at(double x, double y) const {
    if (!(loni <= x && x <= lons && lati <= y && y <= lats)) return false;
    switch (k) {
      case kind::none: return false;
      case kind::depth: {
        float depth = 0.0f;
        return model_depth(x, y, depth) && depth <= 0.0f;
      }
      case kind::wetdry_1: {
        int32_t mask = 0;
        return current_mask(x, y, mask) && mask == 0 && never_wet(x, y);
      }
      case kind::wetdry_2: {
        int32_t mask = 0;
        if (!current_mask(x, y, mask) || (mask != 0 && mask != 1)) return false;
        const auto& g = var_mallas;
        int64_t ci = 0, cj = 0;
        if (!cell_raw(x, g.grid0_x, g.deltax, ci) || !cell_raw(y, g.grid0_y, g.deltay, cj)) return false;
        const int64_t nx = g.d.size(1), ny = g.d.size(2);
        if (ci == 0) ci = 1;
        if (ci == nx + 1) ci = nx;
        if (cj == 0) cj = 1;
        if (cj == ny + 1) cj = ny;
        if (ci < 1 || ci > nx || cj < 1 || cj > ny) return false;
        const float depth = g.d(ci, cj);
        return mask == 0 ? (depth <= 0.0f || never_wet(x, y)) : depth < 0.0f;
      }
      case kind::radar_1: {
        int32_t mask = 0;
        return current_mask(x, y, mask) && mask == 0;
      }
      case kind::radar_2: {
        int32_t mask = 0;
        float depth = 0.0f;
        return current_mask(x, y, mask) && (mask == 0 || mask == 1) && model_depth(x, y, depth) && depth <= 0.0f;
      }
    }
    return false;
  }

  // True when the path (x0, y0) -> (x1, y1) from the sea meets land; (xm,
  // ym) is then the first point of the path on land, within rounding of
  // the coast it crossed.  The start is taken to be at sea, as it is for
  // every particle that moves: the cells of the start are not looked at.
  bool meets(double x0, double y0, double x1, double y1, double& xm, double& ym) const {
    if (k == kind::none || clear_of_land(x0, y0, x1, y1)) return false;
    return walk_path(x0, y0, x1, y1, xm, ym);
  }

  // The quick look in front of the walk: true when the path (x0, y0) ->
  // (x1, y1) cannot meet land, because it stays in the cells of its start
  // (same_cells) or, where the table of land-free blocks is at hand, lies
  // in the open rectangle or in one block of two by two model cells
  // without land.  False leaves the answer to the walk.
  [[gnu::always_inline]] bool clear_of_land(double x0, double y0, double x1, double y1) const {
    if (in_open(x0, y0) && in_open(x1, y1)) return true;
    if (clear == nullptr) return same_cells(x0, y0, x1, y1);
    // The cells of the two ends as same_cell finds them, the margin on
    // either side: every point of the path that the walk looks at lies in
    // the cells between them.
    int64_t ilo = 0, ihi = 0, jlo = 0, jhi = 0;
    if (!cells_between(x0, y0, x1, y1, mx0, my0, mxi, myi, ilo, ihi, jlo, jhi)) return false;
    if (ilo == ihi && jlo == jhi) return true;
    if (ihi - ilo > 1 || jhi - jlo > 1 || ilo >= clear_nx || jlo >= clear_ny) return false;
    return clear[ilo + clear_nx * jlo] != 0;
  }

  // True when (x, y) lies strictly inside the open rectangle (a position
  // that is not a number does not).
  bool in_open(double x, double y) const { return open_x0 < x && x < open_x1 && open_y0 < y && y < open_y1; }

  // The quick look, which settles most moves: true when both ends lie well
  // inside one cell of every grid the test reads (the cells of the lookups
  // are convex: the whole path then lies in the cells of its start).  The
  // cell indices are formed with the inverse spacings, a few last places
  // off the lookups' quotients: ends within a millionth of a cell of its
  // lines, or outside the grids' first quadrant, take the walk along the
  // path instead.
  bool same_cells(double x0, double y0, double x1, double y1) const {
    if (model && !same_cell(x0, y0, x1, y1, mx0, my0, mxi, myi)) return false;
    if (current && !same_cell(x0, y0, x1, y1, cx0, cy0, cxi, cyi)) return false;
    return true;
  }

  // The walk along a path that leaves its cells (meets without the quick
  // look), kept out of line: the particle loops stay small.
  [[gnu::noinline]] bool walk_path(double x0, double y0, double x1, double y1, double& xm, double& ym) const {
    if (!(std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1))) return false;
    // The stretch of the path inside the domain box (outside it nothing is
    // land), which bounds the crossings to those of the grids.
    const double dx = x1 - x0, dy = y1 - y0;
    double t0 = 0.0, t1 = 1.0;
    const bool in_box = loni <= x0 && x0 <= lons && lati <= y0 && y0 <= lats && loni <= x1 && x1 <= lons &&
                        lati <= y1 && y1 <= lats;
    if (!in_box && (!clip(-dx, x0 - loni, t0, t1) || !clip(dx, lons - x0, t0, t1) ||
                    !clip(-dy, y0 - lati, t0, t1) || !clip(dy, lats - y0, t0, t1))) {
      return false;
    }
    const auto& g = var_mallas;
    const auto& f = var_mallasforz;
    line_walk walks[4];
    int n = 0;
    if (model) {
      walks[n++] = line_walk(x0, dx, g.grid0_x, g.deltax, t0);
      walks[n++] = line_walk(y0, dy, g.grid0_y, g.deltay, t0);
    }
    if (current) {
      walks[n++] = line_walk(x0, dx, f.gridformatcurru_0x, f.gridformatcurru_deltax, t0);
      walks[n++] = line_walk(y0, dy, f.gridformatcurru_0y, f.gridformatcurru_deltay, t0);
    }
    double t = t0;
    for (;;) {
      double next = t1;
      for (int w = 0; w < n; ++w) next = walks[w].next < next ? walks[w].next : next;
      const double mid = t + 0.5 * (next - t);
      // The stretch that holds the start lies in the start's cells, which
      // are sea for a particle that moves (the state update of the step
      // made a particle over land wait): it is not looked at again.
      if (t > 0.0 && at(x0 + mid * dx, y0 + mid * dy)) {
        refine(x0, y0, dx, dy, t, mid, xm, ym);
        return true;
      }
      if (!(next < t1)) return false;
      for (int w = 0; w < n; ++w) {
        if (walks[w].next <= next) walks[w].advance(next);
      }
      t = next;
    }
  }

 private:
  // True when, along each axis, [min(qa, qb) - margin, max(qa, qb) + margin]
  // of the two ends' quotients q = (coordinate - origin) * inverse lies in
  // one cell (whole-number part), non-negative and below 1e9 (a quotient
  // that is not a number fails).  Both axes at once where the processor has
  // two-lane doubles, and without branches on the order of the ends, which
  // a random walk makes unpredictable.  Either way the same answer.
  static constexpr double margin = 1e-6, top = 1.0e9;
#if defined(__SSE2__)
  // The bounds of the path's two ends in cells along each axis (x low, y
  // high), the margin on either side, and whether each lies in [0, 1e9).
  static __m128d cell_bounds(double x0, double y0, double x1, double y1, double ox, double oy, double ix, double iy,
                             __m128d& lo, __m128d& hi) {
    const __m128d origin = _mm_set_pd(oy, ox), inverse = _mm_set_pd(iy, ix);
    const __m128d qa = _mm_mul_pd(_mm_sub_pd(_mm_set_pd(y0, x0), origin), inverse);
    const __m128d qb = _mm_mul_pd(_mm_sub_pd(_mm_set_pd(y1, x1), origin), inverse);
    const __m128d m = _mm_set1_pd(margin);
    lo = _mm_sub_pd(_mm_min_pd(qa, qb), m);
    hi = _mm_add_pd(_mm_max_pd(qa, qb), m);
    return _mm_and_pd(_mm_cmpge_pd(lo, _mm_setzero_pd()), _mm_cmplt_pd(hi, _mm_set1_pd(top)));
  }
#endif
  static bool same_cell(double x0, double y0, double x1, double y1, double ox, double oy, double ix, double iy) {
#if defined(__SSE2__)
    __m128d lo, hi;
    const __m128d inside = cell_bounds(x0, y0, x1, y1, ox, oy, ix, iy, lo, hi);
    // Whole-number parts as 32-bit integers (the range above fits them).
    const __m128i same = _mm_cmpeq_epi32(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi));
    return _mm_movemask_pd(inside) == 3 && (_mm_movemask_epi8(same) & 0xff) == 0xff;
#else
    return same_index(x0, x1, ox, ix) & same_index(y0, y1, oy, iy);
#endif
  }
  // The whole-number parts of the same bounds as same_cell's along each
  // axis: false when they do not lie in [0, 1e9).
  static bool cells_between(double x0, double y0, double x1, double y1, double ox, double oy, double ix, double iy,
                            int64_t& ilo, int64_t& ihi, int64_t& jlo, int64_t& jhi) {
#if defined(__SSE2__)
    __m128d lo, hi;
    const __m128d inside = cell_bounds(x0, y0, x1, y1, ox, oy, ix, iy, lo, hi);
    if (_mm_movemask_pd(inside) != 3) return false;
    alignas(16) int32_t l[4], h[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(l), _mm_cvttpd_epi32(lo));
    _mm_store_si128(reinterpret_cast<__m128i*>(h), _mm_cvttpd_epi32(hi));
    ilo = l[0];
    jlo = l[1];
    ihi = h[0];
    jhi = h[1];
    return true;
#else
    const double qx0 = (x0 - ox) * ix, qx1 = (x1 - ox) * ix, qy0 = (y0 - oy) * iy, qy1 = (y1 - oy) * iy;
    const double xlo = (qx0 < qx1 ? qx0 : qx1) - margin, xhi = (qx0 < qx1 ? qx1 : qx0) + margin;
    const double ylo = (qy0 < qy1 ? qy0 : qy1) - margin, yhi = (qy0 < qy1 ? qy1 : qy0) + margin;
    if (!(xlo >= 0.0 && xhi < top && ylo >= 0.0 && yhi < top)) return false;
    ilo = static_cast<int64_t>(xlo);
    ihi = static_cast<int64_t>(xhi);
    jlo = static_cast<int64_t>(ylo);
    jhi = static_cast<int64_t>(yhi);
    return true;
#endif
  }
  static bool same_index(double a, double b, double origin, double inverse) {
    const double qa = (a - origin) * inverse, qb = (b - origin) * inverse;
    const double lo = (qa < qb ? qa : qb) - margin, hi = (qa < qb ? qb : qa) + margin;
    if (!(lo >= 0.0 && hi < top)) return false;
    return static_cast<int64_t>(lo) == static_cast<int64_t>(hi);
  }

  // Liang-Barsky: the part of [t0, t1] where p t <= q.
  static bool clip(double p, double q, double& t0, double& t1) {
    if (p == 0.0) return q >= 0.0;
    const double r = q / p;
    if (p < 0.0) {
      if (r > t1) return false;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return false;
      if (r < t1) t1 = r;
    }
    return true;
  }
  // The crossings of a path's coordinate a + t d with the lines origin +
  // m spacing, in order along the path from t = from.
  struct line_walk {
    double a = 0.0, d = 0.0, origin = 0.0, spacing = 1.0, m = 0.0, step = 0.0;
    double next = HUGE_VAL;
    line_walk() = default;
    line_walk(double a_, double d_, double origin_, double spacing_, double from)
        : a(a_), d(d_), origin(origin_), spacing(spacing_) {
      if (d == 0.0 || !(spacing > 0.0)) return;
      const double q = (a + from * d - origin) / spacing;
      step = d > 0.0 ? 1.0 : -1.0;
      // The next whole number beyond q in the direction of travel (q is
      // finite and within the grids' reach: the path was clipped to the
      // box).
      const double w = static_cast<double>(static_cast<int64_t>(q));  // toward zero
      m = d > 0.0 ? (w > q ? w : w + 1.0) : (w < q ? w : w - 1.0);
      set_next(from);
    }
    void advance(double past) {
      m += step;
      set_next(past);
    }
    void set_next(double past) {
      next = (origin + m * spacing - a) / d;
      // A line that rounding puts at or before the point already reached
      // is passed.
      while (!(next > past)) {
        m += step;
        next = (origin + m * spacing - a) / d;
      }
    }
  };
  // (xm, ym): the first point on land between t = lo (the start of the
  // stretch that holds land) and t = hi (on land), to the last bit.
  void refine(double x0, double y0, double dx, double dy, double lo, double hi, double& xm, double& ym) const {
    if (at(x0 + lo * dx, y0 + lo * dy)) {
      hi = lo;
    } else {
      for (int it = 0; it < 64; ++it) {
        const double m = lo + 0.5 * (hi - lo);
        if (!(m > lo && m < hi)) break;
        if (at(x0 + m * dx, y0 + m * dy)) {
          hi = m;
        } else {
          lo = m;
        }
      }
    }
    xm = x0 + hi * dx;
    ym = y0 + hi * dy;
  }
};

}  // namespace orvel
