#include "transport/position.hpp"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/errors.hpp"
#include "common/parallel.hpp"
#include "control/input_places.hpp"
#include "transport/diffusion.hpp"
#include "transport/floor_carry.hpp"
#include "transport/grid_cell.hpp"
#include "transport/land_path.hpp"
#include "transport/position_detail.hpp"
#include "transport/together.hpp"

namespace orvel {

using namespace position_detail;

namespace {

// The four updates of the nearest-coast-point algorithm.  They differ in
// what moves them (transport walk or spreading motion), in the depth (3-D),
// and in the coast handling of the particles that are not moved:
//
//   mode 1 (land from bathymetry or mask): transport 2-D beaches a particle
//     over land (state 2) where it stands, transport 3-D only over a fixed
//     current grid or in a cell of a wet/dry grid that is never wet (land,
//     where a 3-D particle over a cell dry at release waits for the tide);
//     the spreading updates leave it;
//   mode 2 (mask and coastline): a particle over land (2) goes to the nearest
//     coast point, and over a time-varying current grid a floor particle (-1)
//     to the radar search.  The stick rule applies in transport 2-D and in
//     spreading 3-D.
//
// Every particle counts in the centre of mass at its final position.
// The coast rules of particle i, which does not move, from its entry
// position and state (a particle the coast test selected).
void coast_step(int32_t s, int32_t i, double x, double y, int32_t st, int32_t mode, bool stick) {
  if (mode == 1) {
    var_part.indp(i, s) = 0;  // over land (2) in the transport phase: beached where it stands
  } else if (st == 2) {
    nearest_coast(i, s, x, y, stick);
  } else {
    radar_coast(i, s, x, y);
  }
}

// One spill's update by the nearest-coast-point algorithm: the settings of
// the call and what each particle does, from its position and state on
// entry (move, go to the coast searches, or nothing).
struct spill_update {
  int32_t s;
  const step_settings c;
  spill_view v;
  bool three_d, spreading;
  double coef_r, coef_q;
  int32_t mode, grid;
  bool stick, reference, move_z, walk;
  double loni, lons, lati, lats;
  // Land as the state update finds it: a move whose path meets it stops
  // there.
  land_rule land;
  // The transport walk's diffusivities found from each particle's drift
  // (null: read from dxx, dyy).
  const drift_walk* drift = nullptr;
  bool checked = false;  // the arrays of a move have been checked

  spill_update(int32_t s_, int32_t step, int32_t np_, bool three_d_, bool spreading_, double coef_r_, double coef_q_,
               int64_t scratch = 0)
      : s(s_),
        c(s_, step),
        v(s_, np_, scratch),
        three_d(three_d_),
        spreading(spreading_),
        coef_r(coef_r_),
        coef_q(coef_q_),
        mode(var_run.search_land__mask_maskandcoast),
        grid(var_cfg.currentgrid_variable__y_n),
        stick(three_d_ == spreading_),
        reference(spreading_ && c.lehr && keeps_lehr_reference(c)),
        move_z(three_d_ && !c.lehr),
        walk(!spreading_ || !c.lehr),
        loni(var_mallas.loni),
        lons(var_mallas.lons),
        lati(var_mallas.lati),
        lats(var_mallas.lats),
        land(land_rule::of_run()) {}

  // The state first: most particles that do not move (on the floor,
  // beached, parcels of the water in 2-D) are told by it alone.
  bool moves(double x, double y, int32_t st) const {
    return (st == 1 || (three_d && st == 5)) && loni <= x && x <= lons && lati <= y && y <= lats;
  }
  // A moved particle whose path from (x, y) meets land stops on the first
  // point of the path on land: in land-search mode 1 it beaches there; in
  // mode 2 it goes to the coast search from there at once (the search of a
  // particle over land); where the coast rules leave a particle over land
  // waiting (3-D over a time-varying grid in mode 1, a land cell that some
  // record wets), it waits there in state 2.  It is never left afloat over
  // land, nor carried across it, whatever the step.  Returns true when the
  // path met land.
  [[gnu::always_inline]] bool ashore(int64_t j, double x, double y) {
    if (!land.active() || land.clear_of_land(x, y, v.x[j], v.y[j])) return false;
    return ashore_from(j, x, y);
  }
  [[gnu::noinline]] bool ashore_from(int64_t j, double x, double y) {
    double xm = 0.0, ym = 0.0;
    if (!land.walk_path(x, y, v.x[j], v.y[j], xm, ym)) return false;
    v.x[j] = xm;
    v.y[j] = ym;
    // Its vertical move was made over the land, where no floor held it:
    // the floor of the water it came from does.
    if (three_d && v.z != nullptr && c.floor) {
      float depth = 0.0f;
      if (model_depth(x, y, depth) && depth > 0.0f && v.z[j] * c.factor > static_cast<double>(depth)) {
        v.z[j] = static_cast<double>(depth) / c.factor;
      }
    }
    if (mode == 1 && (!three_d || grid == 0 || never_wet(xm, ym))) {
      // Land from the mask only: beached where it meets land, in the
      // spreading phase too (a particle left over land there would wait a
      // step in no compartment).
      v.indp[j] = indp_beached;
    } else if (coast(xm, ym, indp_land)) {
      coast_step(s, static_cast<int32_t>(j + 1), xm, ym, indp_land, mode, stick);
    } else {
      v.indp[j] = indp_land;
    }
    return true;
  }
  // Whether the move of particle j from (x, y) meets land on its path.
  [[gnu::always_inline]] bool crosses_land(int64_t j, double x, double y) const {
    if (!land.active() || land.clear_of_land(x, y, v.x[j], v.y[j])) return false;
    double xm = 0.0, ym = 0.0;
    return land.walk_path(x, y, v.x[j], v.y[j], xm, ym);
  }
  // Only a particle over land (2) or on the floor (-1) is searched for, in
  // either mode: the state first, then the box.
  bool coast(double x, double y, int32_t st) const {
    if ((st != 2 && st != -1) || !(loni < x && x <= lons && y > lati)) return false;
    if (mode == 1) return st == 2 && !spreading && (!three_d || grid == 0 || never_wet(x, y));
    return mode == 2 && (grid == 0 || grid == 1) && (st == 2 || (st == -1 && grid == 1));
  }
  // The draws of the moving particles first .. last - 1, and in `movers`
  // how many they are (one look at each particle).
  int64_t draws_of(int64_t first, int64_t last, int64_t* movers = nullptr) const {
    const int64_t per_move = draws_per_move(c, spreading, three_d);
    int64_t n = 0, moving = 0;
    for (int64_t j = first; j < last; ++j) {
      if (!moves(v.x[j], v.y[j], v.indp[j])) continue;
      ++moving;
      n += takes_column_move(c, v, j, spreading, three_d) ? 1 : per_move;
    }
    if (movers) *movers = moving;
    return n;
  }
  // One pass over particles first .. last - 1 drawing from r; the coast
  // searches of the pass are made in place, or flagged in to_coast for the
  // block's tail, which makes them in particle order (and then sets the
  // particle's Lehr reference, see follows()).  Returns the last particle
  // with a drift when the walk is found from the drift (else -1).
  // A spill moved without spreading can spread again (in 3-D its droplets
  // come back to the surface, or first reach it; a 2-D chemical slick whose
  // thickness rose above its minimum): its Lehr references follow the
  // particles meanwhile, so that the growth of its next spreading step
  // starts from nothing where they are, not from the release point nor from
  // where an earlier spreading step left them (the current of the steps
  // between would count as growth and carry the slick on).  The pass sets
  // each particle's reference to its final position as it leaves it, while
  // the position is at hand, instead of a copy of the whole spill after it.
  bool follows() const { return !spreading && c.lehr && keeps_lehr_reference(c); }
  void follow(int64_t j) {
    v.x_old[j] = v.x[j];
    v.y_old[j] = v.y[j];
  }
  int64_t pass(int64_t first, int64_t last, draws& r, uint8_t* to_coast) {
    return follows() ? pass_of<true>(first, last, r, to_coast) : pass_of<false>(first, last, r, to_coast);
  }
  // The pass, with the references following (Follow) or not: a pass
  // without them carries no trace of them.
  template <bool Follow>
  int64_t pass_of(int64_t first, int64_t last, draws& r, uint8_t* to_coast) {
    // A particle drifting exactly as the one before it (a uniform forcing)
    // takes its diffusivities.
    uint64_t last_u = 0, last_v = 0;
    diffusion_detail::walk_axes last_d{0.0f, 0.0f, {1.0, 0.0}};
    bool known = false;
    turn_memo turn;
    // One particle's update; the references follow once it is done.
    auto one = [&](int64_t j) __attribute__((always_inline)) {
      const double x = v.x[j], y = v.y[j];
      const int32_t st = v.indp[j];
      if (to_coast) to_coast[j] = 0;
      if (moves(x, y, st)) {
        if (!to_coast && !checked) {
          v.need_motion(c, walk && !drift, three_d);
          checked = true;
        }
        if (drift) {
          const double u = v.uadv[j], w = v.vadv[j];
          const uint64_t bu = std::bit_cast<uint64_t>(u), bw = std::bit_cast<uint64_t>(w);
          if (!(known && bu == last_u && bw == last_v)) {
            last_d = drift->of(u, w);
            last_u = bu;
            last_v = bw;
            known = true;
          }
          transport_move(c, v, j, x, y, r, last_d.dx, last_d.dy, last_d.turn);
          if (!ashore(j, x, y)) lose_if_outside(v, j, loni, lons, lati, lats);
          return;
        }
        const bool held = three_d && stays_in_water(c, v, j);
        if (takes_column_move(c, v, j, spreading, three_d)) {
          column_move(c, v, j, x, y, r);
        } else if (spreading) {
          spread_move(c, v, j, x, y, coef_r, coef_q, move_z, r);
        } else {
          transport_move(c, v, j, x, y, r, turn);
          if (three_d) transport_move_z(c, v, j, r, held);
        }
        // A particle that stays in the water is kept off land; any other
        // stops where its path meets land.
        if (held) {
          // (Without a floor nothing is kept off land: the path is not walked.)
          keep_off_land(c, v, j, x, y, c.floor && crosses_land(j, x, y));
        } else if (ashore(j, x, y)) {
          if (reference) lehr_reference(c, v, j, x, y);
          return;
        }
        lose_if_outside(v, j, loni, lons, lati, lats);
      } else if (coast(x, y, st)) {
        if (to_coast) {
          to_coast[j] = 1;
        } else {
          coast_step(s, static_cast<int32_t>(j + 1), x, y, st, mode, stick);
        }
      }
      if (reference) lehr_reference(c, v, j, x, y);
    };
    // The columns in locals: through the view the compiler would reload
    // each pointer after every store.
    const double* const px = v.x;
    const double* const py = v.y;
    double* const ox = v.x_old;
    double* const oy = v.y_old;
    for (int64_t j = first; j < last; ++j) {
      one(j);
      if constexpr (Follow) {
        ox[j] = px[j];
        oy[j] = py[j];
      }
    }
    // The last particle with a drift (not at rest for the walk), looked for
    // from the end (the pass changes no drift): one look where the block's
    // last particle drifts.
    if (drift) {
      for (int64_t j = last - 1; j >= first; --j) {
        if (!diffusion_detail::at_slack(v.uadv[j], v.vadv[j], c.cos_lat, c.factor)) return j;
      }
    }
    return -1;
  }
};

void low_resolution_update(int32_t s, int32_t step, bool three_d, bool spreading, double coef_r,
                           double coef_q, const drift_walk* drift = nullptr) {
  reset_domain_box();
  const int32_t np = var_run.particle_number;
  if (np >= 1) {
    spill_update u(s, step, np, three_d, spreading, coef_r, coef_q);
    u.drift = drift;
    auto& v = u.v;
    const auto& c = u.c;
    // The flags and counts are kept from call to call (one position update
    // runs at a time): no allocation per step.
    static std::vector<uint8_t> to_coast;
    static std::vector<int64_t> movers, drawn, with_drift;
    static std::vector<block_sums> parts;
    const int64_t blocks = block_count(np);
    const bool threaded = on_threads(np);
    // The Lehr references the pass sets follow the coast searches of the
    // blocks' tails as well.
    const bool follow = u.follows();
    // Moving particles and their draws before each block (threads only:
    // one pass in order needs no count), and the sums of the entry
    // positions before each block, which the final ones will be close to.
    movers.assign(static_cast<std::size_t>(blocks) + 1, 0);
    drawn.assign(static_cast<std::size_t>(blocks) + 1, 0);
    if (threaded) {
      parts.assign(static_cast<std::size_t>(blocks) + 1, block_sums{});
      parallel_blocks(np, [&](int64_t b, int64_t first, int64_t last) {
        const auto k = static_cast<std::size_t>(b) + 1;
        drawn[k] = u.draws_of(first, last, &movers[k]);
        parts[k].entry = entry_sums(v, first, last, three_d);
      });
      for (int64_t b = 0; b < blocks; ++b) {
        movers[b + 1] += movers[b];
        drawn[b + 1] += drawn[b];
        parts[b + 1].entry.add(parts[b].entry);
      }
      if (movers[static_cast<std::size_t>(blocks)] > 0) v.need_motion(c, u.walk && !drift, three_d);
    }
    // The last particle with a drift, per block.
    with_drift.assign(static_cast<std::size_t>(blocks), -1);
    const int32_t state0 = rand_state();
    int32_t end_state = state0;
    // Sums of the final positions in particle order: in the threaded pass
    // they run block after block in the tails, after the block's coast
    // searches, while later blocks still move.  A block without coast
    // searches has its final positions once it has moved: its thread works
    // out its part of the sums, and the tail adds the part at once where
    // that gives the sum in particle order bit for bit.
    position_sums sum;
    if (threaded) {
      to_coast.resize(static_cast<std::size_t>(np));  // each pass sets the flags of its block
      parallel_blocks_ordered(
          np,
          [&](int64_t b, int64_t first, int64_t last) {
            const auto k = static_cast<std::size_t>(b);
            draws r{rand_state_after(state0, drawn[k])};
            with_drift[k] = u.pass(first, last, r, to_coast.data());
            parts[k].prepare(v, first, last, three_d, to_coast.data());
          },
          [&](int64_t b, int64_t first, int64_t last) {
            const block_sums& part = parts[static_cast<std::size_t>(b)];
            // Coast particles have not moved: their entry position and
            // state are still in place.
            if (part.to_coast) {
              for (int64_t j = first; j < last; ++j) {
                if (to_coast[static_cast<std::size_t>(j)]) {
                  coast_step(s, static_cast<int32_t>(j + 1), v.x[j], v.y[j], v.indp[j], u.mode, u.stick);
                  if (follow) u.follow(j);
                }
              }
            }
            part.add_to(sum, v, first, last, three_d);
          },
          true);
      end_state = rand_state_after(state0, drawn[static_cast<std::size_t>(blocks)]);
    } else {
      draws r{state0};
      with_drift[0] = u.pass(0, np, r, nullptr);
      end_state = r.state;
      sum = entry_sums(v, 0, np, three_d);
    }
    srand(end_state);
    if (drift) {
      int64_t j = -1;
      for (const int64_t m : with_drift) j = m >= 0 ? m : j;
      keep_walk_of(s, *drift, j);
    }
    centre_of_mass(v, sum, np);
    if (three_d) {
      const double z = sum.z / np;
      var_part.z_cg(s) = spreading && z < 0.0 ? 0.0 : z;
    }
  }
  release_diffusivities();
}

}  // namespace

void posicion_2d(int32_t spill, int32_t step) { low_resolution_update(spill, step, false, false, 0.0, 0.0); }

void posicion_3d(int32_t spill, int32_t step) { low_resolution_update(spill, step, true, false, 0.0, 0.0); }

void walk_and_posicion_2d(int32_t spill, int32_t step) {
  drift_walk walk;
  if (!walk_from_drift(spill, walk)) {
    dispersion_2d(spill);
    posicion_2d(spill, step);
    return;
  }
  // No dxx, dyy of an earlier spill or step may stand for this one's.
  release_diffusivities();
  low_resolution_update(spill, step, false, false, 0.0, 0.0, &walk);
}

void moves_2d_together(std::span<const int32_t> spills, int32_t step, std::span<const spill_move> moves) {
  diffusivities_2d_together(spills, moves);
  reset_domain_box();
  const int32_t np = var_run.particle_number;
  const int64_t n = static_cast<int64_t>(spills.size());
  if (np >= 1 && n >= 1) {
    // Each spill draws after the spills before it: its moving particles,
    // counted first, set where its draws start.
    std::vector<int64_t> draws_before(static_cast<std::size_t>(n) + 1, 0);
    auto update_of = [&](int64_t i) {
      const int32_t s = spills[static_cast<std::size_t>(i)];
      const auto& m = moves[static_cast<std::size_t>(i)];
      return spill_update(s, step, np, false, m.spreading, m.coef_r, m.coef_q, int64_t{s - 1} * np);
    };
    // The floor particles a spill carries (two draws each with the walk's
    // diffusivities) draw before its moving particles.
    const bool walk = var2.dxx.allocated() && var2.dyy.allocated();
    auto carries = [&](int64_t i) { return moves[static_cast<std::size_t>(i)].carry; };
    parallel_units(n, np, [&](int64_t i) {
      const spill_update u = update_of(i);
      const int64_t carried = carries(i) && walk ? 2 * floor_particles(u.s) : 0;
      draws_before[static_cast<std::size_t>(i) + 1] = carried + u.draws_of(0, np);
    });
    for (int64_t i = 0; i < n; ++i) draws_before[i + 1] += draws_before[i];
    const int32_t state0 = rand_state();
    parallel_units(n, np, [&](int64_t i) {
      spill_update u = update_of(i);
      draws r{rand_state_after(state0, draws_before[static_cast<std::size_t>(i)])};
      if (carries(i)) {
        const int64_t from = int64_t{u.s - 1} * np;
        carry_floor_particles(u.s, walk ? var2.dxx.data() + from : nullptr, walk ? var2.dyy.data() + from : nullptr,
                              r);
      }
      u.pass(0, np, r, nullptr);
      centre_of_mass(u.v, np);
    });
    srand(rand_state_after(state0, draws_before[static_cast<std::size_t>(n)]));
  }
  release_diffusivities();
}

double spill_step_seconds(int32_t spill) {
  const auto& out = var4.weathering_dt;
  if (out.allocated() && spill >= out.lbound(1) && spill <= out.ubound(1) && out(spill) > 0.0f &&
      out(spill) < var_run.deltat) {
    return static_cast<double>(out(spill));
  }
  return static_cast<double>(var_run.deltat);
}

bool lehr_from_release(int32_t spill, int32_t step) {
  return step == 1 || !var_part.x_oldpt.allocated() || var_part.x_oldpt(1, spill) == 0.0;
}

void forget_lehr_references(int32_t spill) {
  const int32_t np = var_run.particle_number;
  for (auto* a : {&var_part.x_oldpt, &var_part.y_oldpt}) {
    if (np < 1 || !a->allocated()) continue;
    std::fill_n(spill_column(*a, spill, np), np, 0.0);
  }
}

void posicion_2d_spread(int32_t spill, int32_t step, double coef_r, double coef_q) {
  low_resolution_update(spill, step, false, true, coef_r, coef_q);
}

void posicion_3d_spread(int32_t spill, int32_t step, double coef_r, double coef_q) {
  low_resolution_update(spill, step, true, true, coef_r, coef_q);
}

void check_coast_algorithm(const std::string& run_file) {
  if (var_run.searchcoastalgorithm__lr_hr != 2) return;
  if (var_run.sim__2d_3d != 1) {
    throw refusal_at("searchcoastalgorithm__lr_hr", run_file,
                      "the coast-polygon algorithm (searchcoastalgorithm__lr_hr = 2) needs a two-dimensional "
                      "run (sim__2d_3d = 1), found sim__2d_3d = " +
                          std::to_string(var_run.sim__2d_3d));
  }
  if (var_run.search_land__mask_maskandcoast != 2) {
    throw refusal_at("searchcoastalgorithm__lr_hr", run_file,
                      "the coast-polygon algorithm (searchcoastalgorithm__lr_hr = 2) needs land-search mode 2 "
                      "(search_land__mask_maskandcoast = 2), found " +
                          std::to_string(var_run.search_land__mask_maskandcoast));
  }
}

}  // namespace orvel
