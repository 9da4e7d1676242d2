#include "transport/land_path.hpp"

#include <cstdint>

#include "control/state/var_mallas.hpp"

namespace orvel {

namespace {

land_reach table;
bool built = false;

}  // namespace

void build_land_reach() {
  forget_land_reach();
  const auto& g = var_mallas;
  if (!g.d.allocated() || g.d.size(1) < 1 || g.d.size(2) < 1) return;
  const int64_t nx = g.d.size(1), ny = g.d.size(2);
  table.depths = g.d.data();
  table.nx = nx;
  table.ny = ny;
  table.x0 = g.grid0_x;
  table.y0 = g.grid0_y;
  table.dx = g.deltax;
  table.dy = g.deltay;
  // Land cells first (the state update's test: depth 0 or less), then each
  // block free of them.
  std::vector<uint8_t> land(static_cast<std::size_t>(nx * ny), 0);
  for (int64_t j = 0; j < ny; ++j) {
    for (int64_t i = 0; i < nx; ++i) {
      if (g.d(static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1)) <= 0.0f) {
        land[static_cast<std::size_t>(i + nx * j)] = 1;
        table.any_land = true;
      }
    }
  }
  table.clear.assign(static_cast<std::size_t>(nx * ny), 1);
  for (int64_t j = 0; j < ny; ++j) {
    for (int64_t i = 0; i < nx; ++i) {
      bool free = true;
      for (int64_t b = j; b <= j + 1 && b < ny; ++b) {
        for (int64_t a = i; a <= i + 1 && a < nx; ++a) free = free && land[static_cast<std::size_t>(a + nx * b)] == 0;
      }
      table.clear[static_cast<std::size_t>(i + nx * j)] = free ? 1 : 0;
    }
  }
  // The largest rectangle of free cells: row after row, the run of free
  // cells up to the row in each column, and the largest rectangle under
  // that profile (a stack of rising heights).
  std::vector<int64_t> height(static_cast<std::size_t>(nx), 0), stack;
  int64_t best = 0;
  for (int64_t j = 0; j < ny; ++j) {
    for (int64_t i = 0; i < nx; ++i) {
      const auto k = static_cast<std::size_t>(i);
      height[k] = land[static_cast<std::size_t>(i + nx * j)] ? 0 : height[k] + 1;
    }
    stack.clear();
    for (int64_t i = 0; i <= nx; ++i) {
      const int64_t h = i < nx ? height[static_cast<std::size_t>(i)] : 0;
      while (!stack.empty() && height[static_cast<std::size_t>(stack.back())] >= h) {
        const int64_t top = height[static_cast<std::size_t>(stack.back())];
        stack.pop_back();
        const int64_t left = stack.empty() ? 0 : stack.back() + 1;
        if (top * (i - left) > best) {
          best = top * (i - left);
          table.open_i0 = left;
          table.open_i1 = i - 1;
          table.open_j0 = j - top + 1;
          table.open_j1 = j;
        }
      }
      stack.push_back(i);
    }
  }
  if (table.open_i1 >= table.open_i0 && table.open_j1 >= table.open_j0 && g.deltax > 0.0 && g.deltay > 0.0) {
    // A position this share of a cell inside the rectangle's edge gives a
    // lookup in its cells, whatever the rounding of the lookup's quotient
    // and of the points the walk looks at (a few last places of a degree).
    constexpr double m = land_reach::open_margin;
    table.open_x0 = g.grid0_x + (static_cast<double>(table.open_i0) + m) * g.deltax;
    table.open_x1 = g.grid0_x + (static_cast<double>(table.open_i1 + 1) - m) * g.deltax;
    table.open_y0 = g.grid0_y + (static_cast<double>(table.open_j0) + m) * g.deltay;
    table.open_y1 = g.grid0_y + (static_cast<double>(table.open_j1 + 1) - m) * g.deltay;
    for (int64_t j = table.open_j0; j <= table.open_j1; ++j) {
      for (int64_t i = table.open_i0; i <= table.open_i1; ++i) {
        const float depth = g.d(static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1));
        if (depth < table.open_shallowest) table.open_shallowest = depth;
      }
    }
  }
  built = true;
}

void forget_land_reach() {
  built = false;
  table = land_reach{};
}

const land_reach* land_reach_of_grid() {
  if (!built) return nullptr;
  const auto& g = var_mallas;
  if (!g.d.allocated() || g.d.data() != table.depths || g.d.size(1) != table.nx || g.d.size(2) != table.ny ||
      g.grid0_x != table.x0 || g.grid0_y != table.y0 || g.deltax != table.dx || g.deltay != table.dy) {
    return nullptr;
  }
  return &table;
}

}  // namespace orvel
