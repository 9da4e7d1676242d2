// Timing program (not a test, not part of the build): what the machine
// gives threads that share nothing.  Each of THREADS threads makes its own
// two arrays of KB kilobytes each and works over them until it has done
// TOTAL element passes, so that with perfect scaling the wall time stays
// that of one thread.
//   KIND 0  x[i] += 1e-9 * y[i]            a stream (caches or memory, by KB)
//   KIND 1  20 dependent square roots       arithmetic, latency-bound
//   KIND 2  five independent multiply-adds  arithmetic, throughput-bound
//
//   g++ -O2 -pthread bench/machine_bench.cpp -o /tmp/machine_bench
//   /usr/bin/time -f %e /tmp/machine_bench 0 65536 1 1.6e8   (memory, 1 thread)
//   /usr/bin/time -f %e /tmp/machine_bench 0 65536 8 1.6e8   (memory, 8 threads)
//   /usr/bin/time -f %e /tmp/machine_bench 0 256 8 2.5e9     (within the caches)
//   /usr/bin/time -f %e /tmp/machine_bench 1 256 8 1e7       (arithmetic)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: machine_bench KIND KB THREADS TOTAL\n");
    return 2;
  }
  const int kind = std::atoi(argv[1]);
  const std::size_t n = static_cast<std::size_t>(std::atol(argv[2])) * 1024 / 16;
  const int threads = std::atoi(argv[3]);
  const double total = std::atof(argv[4]);
  if (n < 1 || threads < 1 || !(total > 0.0)) {
    std::fprintf(stderr, "machine_bench: KB, THREADS and TOTAL must be positive\n");
    return 2;
  }
  const long reps = std::max(1L, static_cast<long>(total / static_cast<double>(n)));
  std::vector<std::thread> team;
  for (int t = 0; t < threads; ++t) {
    team.emplace_back([=] {
      std::vector<double> x(n, 1.0), y(n, 2.0);
      for (long r = 0; r < reps; ++r) {
        if (kind == 0) {
          for (std::size_t i = 0; i < n; ++i) x[i] += 1e-9 * y[i];
        } else if (kind == 1) {
          for (std::size_t i = 0; i < n; ++i) {
            double v = x[i];
            for (int k = 0; k < 20; ++k) v = std::sqrt(v + 1.0);
            x[i] = v;
          }
        } else {
          for (std::size_t i = 0; i < n; ++i) {
            double a = x[i], b = y[i], c = a + 1.0, d = b + 1.0, e = a * b;
            for (int k = 0; k < 8; ++k) {
              a = a * 0.999 + 0.001;
              b = b * 0.999 + 0.002;
              c = c * 0.999 + 0.003;
              d = d * 0.999 + 0.004;
              e = e * 0.999 + 0.005;
            }
            x[i] = a + b + c + d + e;
          }
        }
      }
      volatile double keep = x[n / 2];
      (void)keep;
    });
  }
  for (auto& t : team) t.join();
  return 0;
}
