// The time a droplet takes to dissolve away when its Sherwood number follows
// its size, in closed form for a steady slip and tabulated for the drag law.
#include "fate/droplet_shrinking.hpp"

#include <array>
#include <cmath>

namespace orvel {
namespace {

// Five-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr std::array<double, 5> gl_x = {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831,
                                        0.9061798459386640};
constexpr std::array<double, 5> gl_w = {0.2369268850561891, 0.4786286704993665, 0.5688888888888889,
                                        0.4786286704993665, 0.2369268850561891};

// The table's nodes: ln d from ln 1e-8 by 0.01 up to ln 0.5.
const double q_low = std::log(1e-8);
constexpr double q_step = 0.01;
const int32_t q_nodes = static_cast<int32_t>(std::ceil((std::log(0.5) - std::log(1e-8)) / q_step)) + 1;

}  // namespace

double steady_slip_law::h(double d, double& four_over_sh) const {
  // With t = sqrt(d) and u = a t / 2, Sh = 2 (1 + u) and
  // G = integral of 8 t^3 / (2 + a t) dt = d^2 R(u),
  // R(u) = 4 (u^3/3 - u^2/2 + u - ln(1 + u)) / u^4, whose series
  // sum over j of (-1)^j 4 u^j / (j + 4) keeps its digits for small u.
  const double u = 0.5 * a * std::sqrt(d > 0.0 ? d : 0.0);
  four_over_sh = 2.0 / (1.0 + u);
  if (u < 0.2) {
    double r = 0.0;
    for (int32_t j = 26; j >= 0; --j) {
      const double term = 4.0 / static_cast<double>(j + 4);
      r = (j % 2 == 0 ? term : -term) + u * r;
    }
    return r;
  }
  const double phi = u * u * u / 3.0 - 0.5 * u * u + u - std::log1p(u);
  return 4.0 * phi / (u * u * u * u);
}

own_slip_law::own_slip_law(const droplet_buoyancy& b, double nu, double sc_third)
    : b_(b), ar_(b.ar), g_abs_(b.g_abs), nu_(nu), sc_third_(sc_third), built_(true) {
  // dG/dq = 4 d^2 / Sh(d) in q = ln d, integrated by Gauss-Legendre over
  // each stretch between nodes; below the lowest node over 40 stretches of
  // 0.5 (the integrand falls as d^2: what lies below them is e^-40 of it).
  auto rate = [&](double q) {
    const double d = std::exp(q);
    return 4.0 * d * d / sherwood_at(d);
  };
  auto stretch = [&](double q0, double q1) {
    const double mid = 0.5 * (q0 + q1), half = 0.5 * (q1 - q0);
    double s = 0.0;
    for (std::size_t k = 0; k < gl_x.size(); ++k) s += gl_w[k] * rate(mid + half * gl_x[k]);
    return s * half;
  };
  double g = 0.0;
  for (int32_t i = 40; i >= 1; --i) g += stretch(q_low - 0.5 * i, q_low - 0.5 * (i - 1));
  hv_.resize(static_cast<std::size_t>(q_nodes));
  dh_.resize(static_cast<std::size_t>(q_nodes));
  for (int32_t i = 0; i < q_nodes; ++i) {
    const double q = q_low + q_step * i;
    if (i > 0) g += stretch(q - q_step, q);
    const double d = std::exp(q);
    const double hh = g / (d * d);
    hv_[static_cast<std::size_t>(i)] = hh;
    dh_[static_cast<std::size_t>(i)] = 4.0 / sherwood_at(d) - 2.0 * hh;
  }
}

double own_slip_law::sherwood_at(double d) const {
  const double w = droplet_terminal_speed(b_, d);
  const double re = d > 0.0 && nu_ > 0.0 ? d * w / nu_ : 0.0;
  return 2.0 + 0.552 * sc_third_ * std::sqrt(re > 0.0 ? re : 0.0);
}

double own_slip_law::h(double d, double& four_over_sh) const {
  const double t = (std::log(d) - q_low) / q_step;
  if (!(t >= 0.0) || !(t < static_cast<double>(q_nodes - 1))) return h_outside(d, four_over_sh);
  return h_between_nodes(t, four_over_sh);
}

double own_slip_law::h_at_log(double q, double& four_over_sh) const {
  const double t = (q - q_low) / q_step;
  if (!(t >= 0.0) || !(t < static_cast<double>(q_nodes - 1))) return h_outside(std::exp(q), four_over_sh);
  return h_between_nodes(t, four_over_sh);
}

// Cubic Hermite between the nodes i and i + 1 of t = i + s.
double own_slip_law::h_between_nodes(double t, double& four_over_sh) const {
  const auto i = static_cast<std::size_t>(t);
  const double s = t - static_cast<double>(i);
  const double s2 = s * s, s3 = s2 * s;
  const double h0 = hv_[i], h1 = hv_[i + 1];
  const double m0 = dh_[i] * q_step, m1 = dh_[i + 1] * q_step;
  const double hh = (2.0 * s3 - 3.0 * s2 + 1.0) * h0 + (s3 - 2.0 * s2 + s) * m0 + (3.0 * s2 - 2.0 * s3) * h1 +
                    (s3 - s2) * m1;
  const double slope = ((6.0 * s2 - 6.0 * s) * (h0 - h1) + (3.0 * s2 - 4.0 * s + 1.0) * m0 + (3.0 * s2 - 2.0 * s) * m1) /
                       q_step;
  four_over_sh = slope + 2.0 * hh;
  return hh;
}

double own_slip_law::h_outside(double d, double& four_over_sh) const {
  const double d_low = std::exp(q_low);
  if (!(d > 0.0)) {
    four_over_sh = 2.0;
    return 1.0;
  }
  if (d < d_low) {
    // Below the table the slip is Stokes' and Sh - 2 goes as d^1.5:
    // H = 1 - (1 - H(d_low)) (d / d_low)^1.5.
    const double below = (1.0 - hv_.front()) * std::pow(d / d_low, 1.5);
    four_over_sh = 4.0 / sherwood_at(d);
    return 1.0 - below;
  }
  // Above the table (drops of more than half a metre): the integral on from
  // its top node.
  const double q_top = q_low + q_step * (q_nodes - 1);
  const double q = std::log(d);
  const int32_t n = static_cast<int32_t>(std::ceil((q - q_top) / q_step));
  const double dtop = std::exp(q_top);
  double g = hv_.back() * dtop * dtop;
  for (int32_t i = 0; i < n; ++i) {
    const double q0 = q_top + (q - q_top) * i / n, q1 = q_top + (q - q_top) * (i + 1) / n;
    const double mid = 0.5 * (q0 + q1), half = 0.5 * (q1 - q0);
    double s = 0.0;
    for (std::size_t k = 0; k < gl_x.size(); ++k) {
      const double dk = std::exp(mid + half * gl_x[k]);
      s += gl_w[k] * 4.0 * dk * dk / sherwood_at(dk);
    }
    g += s * half;
  }
  four_over_sh = 4.0 / sherwood_at(d);
  return g / (d * d);
}

}  // namespace orvel
