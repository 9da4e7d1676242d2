// orvel_sweep: runs generated cases of a seed on the cores given, checks
// every relation and hand law on each, shrinks each failure and prints a
// one-command reproducer; ends with one line giving the cases run, the
// failures and the seed.  Exit status 0 only when none failed.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/sweep/sweep.hpp"

using namespace orvel::sweep;
namespace fs = std::filesystem;

namespace {

// Prints the accepted flags to standard error; every caller then ends with status 2.
void usage() {
  std::cerr << "usage: orvel_sweep [--cases N] [--seed S] [--first K] [--case K] [--replay CASE-TEXT] [--jobs J]\n"
               "                   [--binary ORVEL] [--bounds docs/physics.md] [--work DIR] [--keep] [--no-shrink]\n"
               "                   [--only CHECK] [--reproduce COMMAND] [--text]\n";
}

// What shrinking changed, field by field.
std::string changes(const scenario& from, const scenario& to) {
  // Splits a case text at each ';', e.g. "a=1;b=2" gives {"a=1", "b=2"}; the last piece runs to
  // the end because a becomes npos and ends the loop.
  auto items = [](const std::string& text) {
    std::vector<std::string> v;
    std::size_t a = 0;
    for (std::size_t b = text.find(';'); a != std::string::npos; b = text.find(';', a)) {
      v.push_back(text.substr(a, b == std::string::npos ? b : b - a));
      a = b == std::string::npos ? b : b + 1;
    }
    return v;
  };
  // Both texts come from scenario::text, which writes the same fields in the same order, so pieces
  // pair up by index.
  const auto x = items(from.text()), y = items(to.text());
  std::string out;
  for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
    if (x[i] == y[i]) continue;
    // The '=' position is taken from the new piece and used on the old one too, which holds
    // because both pieces carry the same field name; values are cut to 8 characters, e.g.
    // "particles 20 -> 10".
    const auto eq = y[i].find('=');
    out += std::string(out.empty() ? "" : ", ") + y[i].substr(0, eq) + " " + x[i].substr(eq + 1, 8) + " -> " +
           y[i].substr(eq + 1, 8);
  }
  return out.empty() ? "nothing smaller fails" : out;
}

}  // namespace

int main(int argc, char** argv) {
  int cases = 100, first = 0, jobs = 0;
  bool one = false, keep = false, do_shrink = true, text = false;
  // Without --seed every sweep draws other cases; the closing line prints the seed so a sweep can
  // be repeated.
  uint64_t seed = static_cast<uint64_t>(std::time(nullptr));
  std::string replay, reproduce = "scripts/sweep";
  std::vector<std::string> only;
  fs::path binary = ORVEL_BINARY, bounds_file = fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md";
  fs::path work;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the argument after a flag and advances i past it; a flag with nothing after it prints
    // the usage and exits with 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--cases") cases = std::stoi(value());
    else if (a == "--seed") seed = std::stoull(value());
    else if (a == "--first") first = std::stoi(value());
    else if (a == "--case") { first = std::stoi(value()); cases = 1; one = true; }
    else if (a == "--replay") replay = value();
    else if (a == "--jobs") jobs = std::stoi(value());
    else if (a == "--binary") binary = value();
    else if (a == "--bounds") bounds_file = value();
    else if (a == "--work") work = value();
    else if (a == "--keep") keep = true;
    else if (a == "--no-shrink") do_shrink = false;
    else if (a == "--only") only.push_back(value());
    else if (a == "--reproduce") reproduce = value();
    else if (a == "--text") text = true;
    else {
      usage();
      return 2;
    }
  }
  // The job count comes from --jobs, then a positive ORVEL_JOBS, then the core count;
  // hardware_concurrency may return 0, hence the floor of 1.
  if (jobs <= 0) {
    const char* env = std::getenv("ORVEL_JOBS");
    jobs = env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : static_cast<int>(std::thread::hardware_concurrency());
    if (jobs <= 0) jobs = 1;
  }
  bounds b;
  try {
    b = bounds::load(bounds_file);
    // bounds::at throws for a missing key, so every bound the checks need is proven present before
    // any model runs.
    for (const auto& k : required_bounds()) b.at(k);
  } catch (const std::exception& e) {
    std::cerr << "orvel_sweep: " << e.what() << " (" << bounds_file.string() << ")\n";
    return 2;
  }
  bool own_work = false;
  if (work.empty()) {
    std::string tmpl = (fs::temp_directory_path() / "orvel-sweep-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in tmpl's own buffer, so tmpl then names the folder it made.
    if (!mkdtemp(tmpl.data())) {
      std::cerr << "orvel_sweep: cannot make a work folder\n";
      return 2;
    }
    work = tmpl;
    // Only a folder made here is removed, and not under --keep; a folder given by --work is left
    // in place.
    own_work = !keep;
  }
  fs::create_directories(work);
  // The paths are made absolute because run_model's child changes into each case folder before it
  // starts the binary.
  sweep_options o{fs::absolute(binary), fs::absolute(work), keep, only};

  std::vector<scenario> todo;
  if (!replay.empty()) {
    todo.push_back(scenario::parse(replay));
    // A replayed case carries its own seed, so the closing line names that one.
    seed = todo.back().seed;
  } else {
    // Case k is drawn from (seed, k) alone, so --case K gives the same case as position K of a
    // full sweep.
    for (int k = first; k < first + cases; ++k) todo.push_back(draw(seed, k));
  }
  // --text: the cases' one-line forms, to edit and replay, and nothing run.
  if (text) {
    for (const auto& s : todo) std::cout << s.text() << "\n";
    if (own_work) fs::remove_all(work);
    return 0;
  }
  std::atomic<int> next{0}, failed{0}, refused{0}, runs{0};
  std::mutex print;
  std::set<std::string> shrunk_checks;
  auto worker = [&] {
    // The atomic post-increment hands each index to exactly one worker; a worker stops once it
    // draws an index past the list.
    for (int k = next++; k < static_cast<int>(todo.size()); k = next++) {
      const scenario& s = todo[k];
      case_result r = run_case(s, b, o);
      runs += r.runs;
      if (r.refused) ++refused;
      // In a full sweep refusals get their own line; with --case or --replay the "holds" line
      // below reports them instead.
      if (r.refused && !one && replay.empty()) {
        std::lock_guard<std::mutex> l(print);
        std::cout << "refused: seed " << s.seed << " case " << s.index << ": " << s.describe() << "\n  "
                  << r.refusal.substr(0, r.refusal.find('\n')) << "\n";
      }
      if (r.findings.empty()) {
        if (one || !replay.empty()) {
          std::lock_guard<std::mutex> l(print);
          std::cout << "case " << s.index << " of seed " << s.seed << " holds (" << r.runs << " runs"
                    << (r.refused ? ", refused at start-up: " + r.refusal : std::string()) << "): " << s.describe()
                    << "\n";
        }
        continue;
      }
      ++failed;
      std::vector<std::string> reproducers;
      for (const auto& f : r.findings) {
        std::string line = reproduce + " --seed " + std::to_string(s.seed) + " --case " + std::to_string(s.index);
        // Each check's first failure is shrunk; the others name their case.
        bool first_of_check = false;
        {
          std::lock_guard<std::mutex> l(print);
          // The set is shared by all workers, so the first worker to record a check's name shrinks
          // it and later failures of that check only name their case.
          first_of_check = shrunk_checks.insert(f.check).second;
        }
        if (do_shrink && first_of_check) {
          // Shrinking reruns the model many times and runs outside the lock, so other workers
          // carry on meanwhile.
          const scenario small = shrink(s, f.check, b, o);
          line = "(shrunk: " + changes(s, small) + ")\n      " + reproduce + " --replay '" + small.text() + "'";
        }
        reproducers.push_back(line);
      }
      // The lock is held for the whole report so its lines never interleave with another worker's.
      std::lock_guard<std::mutex> l(print);
      std::cout << "FAIL seed " << s.seed << " case " << s.index << ": " << s.describe() << "\n";
      for (std::size_t i = 0; i < r.findings.size(); ++i) {
        std::cout << "  " << r.findings[i].check << ": " << r.findings[i].what << "\n";
        std::cout << "    reproduce: " << reproducers[i] << "\n";
      }
      std::cout.flush();
    }
  };
  std::vector<std::thread> pool;
  for (int j = 0; j < jobs; ++j) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  // The work folder is removed only after every worker has joined.
  if (own_work) fs::remove_all(work);
  std::cout << "sweep: " << todo.size() << " cases run (" << runs.load() << " model runs, " << refused.load()
            << " refused at start-up), " << failed.load() << " failed, seed " << seed << "\n";
  // A refusal alone, with no finding, does not make the sweep fail.
  return failed.load() == 0 ? 0 : 1;
}
