#include "forcing/series.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "common/parallel.hpp"

#include "common/list_input.hpp"
#include "control/data_folder.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_currwindwave.hpp"
#include "control/state/var_run.hpp"
#include "forcing/array_sizes.hpp"
#include "forcing/directions.hpp"
#include "forcing/field_files.hpp"

namespace orvel {
namespace {

// One noted array: its identity, storage and value, and whether the value
// has been written at its particles yet.  A uniform series gives the
// particles one value, which the particle loops take as it is: the value is
// written particle by particle only for a reader that asks for the array
// itself (materialise_uniform), once.
struct noted {
  const void* array = nullptr;
  const double* data = nullptr;
  int64_t size = 0;
  double value = 0.0;
  std::atomic<bool> filled{false};
};

// The arrays a run fills from its series: a few dozen at most.
noted notes[64];

// Serialises the writing of a noted value at the particles: readers on
// several threads (spills whose chains run side by side) may ask for the
// same array at once.
std::mutex filling;

// An array is noted in one slot at most.  The slot where each array was
// last found is tried first (per thread, by a hash of its address): the
// weathering asks for the wind's notes of every spill at every piece of a
// step.
noted* find_note(const void* a) {
  constexpr std::size_t slots = sizeof notes / sizeof notes[0];
  static thread_local uint8_t hint[16] = {};
  const std::size_t h = (reinterpret_cast<std::uintptr_t>(a) >> 4) % 16;
  if (a != nullptr && notes[hint[h]].array == a) return &notes[hint[h]];
  for (std::size_t i = 0; i < slots; ++i) {
    if (notes[i].array == a) {
      if (a != nullptr) hint[h] = static_cast<uint8_t>(i);
      return &notes[i];
    }
  }
  return nullptr;
}

void set_note(noted& n, const void* array, const double* data, int64_t size, double v, bool filled) {
  n.array = array;
  n.data = data;
  n.size = size;
  n.value = v;
  n.filled.store(filled, std::memory_order_release);
}

template <typename A>
void forget(const A& a) {
  if (noted* n = find_note(&a)) set_note(*n, nullptr, nullptr, 0, 0.0, false);
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The note of `a` while it still holds: the array keeps its storage and
// covers the particles, and once written at the particles its first and
// last particles still hold the value.
template <typename A>
noted* holding_note(const A& a) {
  noted* n = find_note(&a);
  const int32_t np = var_run.particle_number;
  if (!n || !a.allocated() || a.data() != n->data || a.size() != n->size || np < 1 || a.size(1) < np) return nullptr;
  if (n->filled.load(std::memory_order_acquire)) {
    const double* d = a.data();
    if (!same_bits(d[0], n->value) || !same_bits(d[np - 1], n->value)) return nullptr;
  }
  return n;
}

template <typename A>
bool value_of(const A& a, double& v) {
  const noted* n = holding_note(a);
  if (!n) return false;
  v = n->value;
  return true;
}

template <typename A>
void fill_first(A& a, double v) {
  const int32_t np = var_run.particle_number;
  if (np < 1) return;
  forcing_detail::need(a.allocated() ? static_cast<std::size_t>(a.size(1)) : 0, np, "the uniform series", a.name());
  double* d = a.data();
  parallel_blocks(np, [d, v](int64_t, int64_t first, int64_t last) { std::fill(d + first, d + last, v); });
}

// Notes v as the value of `a` at every particle without writing it there;
// with no room to note it, writes it.
template <typename A>
void note_lazily(A& a, double v) {
  const int32_t np = var_run.particle_number;
  if (np >= 1) {
    forcing_detail::need(a.allocated() ? static_cast<std::size_t>(a.size(1)) : 0, np, "the uniform series",
                         a.name());
  }
  noted* n = find_note(&a);
  if (!n) n = find_note(nullptr);
  if (!n) {
    fill_first(a, v);  // table full: the value is simply written
    return;
  }
  set_note(*n, &a, a.data(), a.size(), v, false);
}

template <typename A>
void materialise(A& a) {
  noted* n = find_note(&a);
  if (!n || n->filled.load(std::memory_order_acquire)) return;
  const std::lock_guard<std::mutex> one(filling);
  if (n->filled.load(std::memory_order_relaxed) || n->array != &a) return;
  if (a.allocated() && a.data() == n->data && a.size() == n->size) fill_first(a, n->value);
  n->filled.store(true, std::memory_order_release);
}

template <typename A>
void keep(A& start, const A& end) {
  const int32_t np = var_run.particle_number;
  double v = 0.0;
  if (uniform_value(end, v)) {
    fill_uniform(start, v);
    return;
  }
  forget(start);
  if (np < 1) return;
  forcing_detail::need(start.allocated() ? static_cast<std::size_t>(start.size(1)) : 0, np, "the uniform series",
                       start.name());
  forcing_detail::need(end.allocated() ? static_cast<std::size_t>(end.size(1)) : 0, np, "the uniform series",
                       end.name());
  std::copy_n(end.data(), np, start.data());
}

void fill(farray<double, 1>& a, double v) { fill_uniform(a, v); }

void fill_column1(farray<double, 2>& a, double v) { fill_uniform(a, v); }

void waves_to_particles(int32_t i, farray<double, 2>& hx, farray<double, 2>& hy, farray<double, 2>& t) {
  const auto& w = var_currwindwave;
  const east_north c = from_direction(w.hwavec(i), w.angc(i));
  fill_column1(hx, c.east);
  fill_column1(hy, c.north);
  fill_column1(t, w.twavec(i));
}

void pair_to_particles(double s, double theta, farray<double, 1>& x, farray<double, 1>& y) {
  const east_north c = from_direction(s, theta);
  fill(x, c.east);
  fill(y, c.north);
}

}  // namespace

void forget_uniform(const farray<double, 1>& a) { forget(a); }
void forget_uniform(const farray<double, 2>& a) { forget(a); }
bool uniform_value(const farray<double, 1>& a, double& v) { return value_of(a, v); }
bool uniform_value(const farray<double, 2>& a, double& v) { return value_of(a, v); }

void fill_uniform(farray<double, 1>& a, double v) { note_lazily(a, v); }
void fill_uniform(farray<double, 2>& a, double v) { note_lazily(a, v); }
void materialise_uniform(farray<double, 1>& a) { materialise(a); }
void materialise_uniform(farray<double, 2>& a) { materialise(a); }

void keep_end_values(farray<double, 1>& start, const farray<double, 1>& end) { keep(start, end); }
void keep_end_values(farray<double, 2>& start, const farray<double, 2>& end) { keep(start, end); }

void lee_velcte() {
  auto& w = var_currwindwave;
  const int32_t n = var_cfg.currentfilesorlines_number;
  if (n < 1) return;
  if (var_run.sim__2d_3d == 1) {
    list_reader r(input_path("lstcurr.pre"));
    r.finite_only();
    for (int32_t i = 1; i <= n; ++i) r.read({"current speed", "current direction"}, w.velcu(i), w.angcu(i));
  } else {
    list_reader r(input_path("lstcurr3D.pre"));
    r.finite_only();
    r.skip_line("the first header line");
    r.skip_line("the second header line");
    for (int32_t i = 1; i <= n; ++i) {
      r.read({"surface current speed", "surface current direction", "water-column current speed",
              "water-column current direction"},
             w.velcusup(i), w.angcusup(i), w.velcucol(i), w.angcucol(i));
    }
  }
}

void velcte() {}

void ola_part0(int32_t i) {
  auto& w = var_currwindwave;
  waves_to_particles(i, w.hintx0, w.hinty0, w.tint0);
}

void ola_part(int32_t i) {
  auto& w = var_currwindwave;
  waves_to_particles(i, w.hintx, w.hinty, w.tint);
}

void ola_partinterp(int32_t i) {
  auto& w = var_currwindwave;
  waves_to_particles(i, w.hintx_t1, w.hinty_t1, w.tint_t1);
}

void vel_part0(int32_t i) {
  auto& w = var_currwindwave;
  pair_to_particles(w.velcu(i), w.angcu(i), w.vuint0, w.vvint0);
}

void vel_part(int32_t i) {
  auto& w = var_currwindwave;
  if (var_run.sim__2d_3d == 1) {
    pair_to_particles(w.velcu(i), w.angcu(i), w.u_curr_int, w.v_curr_int);
  } else {
    pair_to_particles(w.velcusup(i), w.angcusup(i), w.u_curr_intsup, w.v_curr_intsup);
    pair_to_particles(w.velcucol(i), w.angcucol(i), w.u_curr_intcol, w.v_curr_intcol);
    pair_to_particles(w.velcucol(i), w.angcucol(i), w.u_curr_int, w.v_curr_int);
  }
}

void vel_partinterp(int32_t i) {
  auto& w = var_currwindwave;
  pair_to_particles(w.velcu(i), w.angcu(i), w.vuint_t1, w.vvint_t1);
}

void viento_part0(int32_t i) {
  auto& w = var_currwindwave;
  pair_to_particles(w.windc(i), w.angw(i), w.wintx0, w.winty0);
}

void viento_part(int32_t i) {
  auto& w = var_currwindwave;
  pair_to_particles(w.windc(i), w.angw(i), w.wintx, w.winty);
}

void viento_partinterp(int32_t i) {
  auto& w = var_currwindwave;
  pair_to_particles(w.windc(i), w.angw(i), w.wintx_t1, w.winty_t1);
}

}  // namespace orvel
