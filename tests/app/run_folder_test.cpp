// The names a run takes for the results of its key, which it removes from
// the folder before it writes its first: every name its writers make, and
// nothing else (an input named like a result but for its digits stays).
#include "app/run_folder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/errors.hpp"
#include "tests/support/test_support.hpp"

namespace orvel {
namespace {

TEST(RunFolder, TheResultNamesOfAKey) {
  struct name_case {
    const char* name;
    bool result;
  };
  const name_case cases[] = {
      {"AB  _particles_000060.txt", true},          {"AB  _particles_:00000.txt", true},  // minute past 999999
      {"AB  _particles_00002_00060.txt", true},     {"AB  _grid_001_000060.txt", true},
      {"AB  _grid_subspill_012_000060.txt", true},  {"AB  _properties_001.txt", true},
      {"AB  _properties_subspill_1500.txt", true},  {"AB  _CF_003.txt", true},
      {"AB  _CF_subspill_003.txt", true},           {"AB  _properties_001.txt.AB  .7.partial", false},
      {"AB  _particles_notes.txt", false},          {"AB  _grid_001.txt", false},
      {"AB  _HNS.calib", false},                    {"AB  .run", false},
      {"AB  _properties_001.dat", false},           {"ABC _properties_001.txt", false},
      {"AB_properties_001.txt", false},             {"grid_coordinates.txt", false},
      {"AB  _properties_.txt", false},              {"AB  _grid_001_0000a0.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(result_of_key(c.name, "AB"), c.result) << c.name;
}

TEST(RunFolder, TheLockTakenIsOnTheFileThatStandsUnderTheName) {
  // Run B opens KEY.lock just as run A, ending, removes it; B's lock is
  // then on a file no longer in the folder.  Whatever happens to the name
  // between B's open and its lock (removed; removed and made again by a run
  // C that locked it), B ends holding the file under the name, or refused:
  // never two runs of the key at once.
  struct race {
    const char* what;
    bool made_again_and_locked;
  };
  for (const race& r : {race{"removed", false}, race{"removed and locked by another run", true}}) {
    testing::temp_dir dir;
    int other = -1;
    int calls = 0;
    lock_taken_hook = [&] {
      if (calls++ > 0) return;
      ::unlink("TEST.lock");
      if (r.made_again_and_locked) {
        other = ::open("TEST.lock", O_RDWR | O_CREAT, 0644);
        ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
      }
    };
    std::ostringstream notes;
    if (r.made_again_and_locked) {
      EXPECT_THROW(key_lock first("TEST", notes), input_error) << r.what;
    } else {
      const key_lock first("TEST", notes);
      lock_taken_hook = nullptr;
      EXPECT_TRUE(std::filesystem::exists("TEST.lock")) << r.what;
      // A second run of the key now is refused.
      EXPECT_THROW(key_lock second("TEST", notes), input_error) << r.what;
    }
    lock_taken_hook = nullptr;
    if (other >= 0) ::close(other);
  }
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

using strings = std::vector<std::string>;

// A run killed outright (SIGKILL) leaves what it had set aside of the
// earlier run as RESULT.KEY.PID.earlier; the next run of the key, from the
// phase in the lock file: killed while setting aside, the earlier run is
// made whole again; killed once every earlier result was set aside, its own
// results are removed and the earlier run put back; once its first results
// stood, what it had set aside goes.  Never a mix of the two runs.
TEST(RunFolder, ResultsSetAsideByARunKilledOutrightGoBackOrGoByItsPhase) {
  struct row {
    lock_phase phase;
    strings after;
    int32_t put_back, set_aside_gone, own_removed;
  };
  const row rows[] = {
      {lock_phase::starting, {"AB  _particles_000000.txt", "AB  _properties_001.txt"}, 1, 0, 0},
      {lock_phase::set_aside, {"AB  _particles_000000.txt", "AB  _properties_001.txt"}, 2, 0, 1},
      {lock_phase::results_stood, {"AB  _particles_000060.txt", "AB  _properties_001.txt"}, 0, 1, 0},
  };
  for (const row& r : rows) {
    testing::temp_dir dir;
    // Killed while (or after) setting aside: one earlier result set aside,
    // one standing (the earlier run's while setting aside, the killed run's
    // own after).
    testing::write_file("AB  _particles_000000.txt.AB  .4242.earlier", "earlier 0\n");
    testing::write_file("AB  _properties_001.txt", "earlier rows\n");
    testing::write_file("AB  _particles_000060.txt", "new 60\n");
    testing::write_file("x.txt.AB  .4242.earlier", "not a result\n");
    testing::write_file("AB  _particles_000000.txt.CD  .4242.earlier", "another key\n");
    if (r.phase == lock_phase::set_aside) ::unlink("AB  _properties_001.txt");
    if (r.phase != lock_phase::results_stood) ::unlink("AB  _particles_000060.txt");
    if (r.phase == lock_phase::set_aside) testing::write_file("AB  _properties_001.txt.AB  .4242.earlier", "earlier rows\n");
    if (r.phase == lock_phase::set_aside) testing::write_file("AB  _particles_000060.txt", "new 60\n");
    const recovered_results done = recover_set_aside_results("AB", 4242, r.phase);
    EXPECT_EQ(done.put_back, r.put_back) << static_cast<int>(r.phase);
    EXPECT_EQ(done.set_aside_gone, r.set_aside_gone) << static_cast<int>(r.phase);
    EXPECT_EQ(done.own_removed, r.own_removed) << static_cast<int>(r.phase);
    strings left = r.after;
    left.push_back("AB  _particles_000000.txt.CD  .4242.earlier");
    left.push_back("x.txt.AB  .4242.earlier");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(dir.files(), left) << static_cast<int>(r.phase);
    if (r.phase != lock_phase::results_stood) {
      EXPECT_EQ(testing::read_file("AB  _particles_000000.txt"), "earlier 0\n");
      EXPECT_EQ(testing::read_file("AB  _properties_001.txt"), "earlier rows\n");
    }
  }
}

// The note of the next run after a run killed outright says what it did
// with each kind of file: the lock and the working files removed, the
// earlier results put back under their names (not counted as working
// files removed), the killed run's own results cut short removed.
TEST(RunFolder, TheNoteAfterARunKilledOutrightSaysWhatWasPutBackAndWhatRemoved) {
  testing::temp_dir dir;
  testing::write_file("AB  .lock", "999999\nearlier results set aside\n");
  testing::write_file("AB  _particles_000000.txt.AB  .999999.earlier", "earlier 0\n");
  testing::write_file("AB  _properties_001.txt.AB  .999999.earlier", "earlier rows\n");
  testing::write_file("AB  _particles_000060.txt", "its own, cut short\n");
  testing::write_file("AB  _particles_000120.txt.AB  .999999.partial", "working\n");
  std::ostringstream notes;
  {
    const key_lock lock("AB  ", notes);
  }
  EXPECT_EQ(notes.str(),
            "orvel: note: a run of key \"AB  \" (process 999999) ended without its clean-up and no longer runs: its "
            "lock file and 1 working file are removed; 2 results of the earlier run that it had set aside are put "
            "back under their names; 1 result of its own, cut short, is removed\n");
  EXPECT_EQ(testing::read_file("AB  _particles_000000.txt"), "earlier 0\n");
  EXPECT_EQ(testing::read_file("AB  _properties_001.txt"), "earlier rows\n");
  EXPECT_EQ(dir.files(), (strings{"AB  _particles_000000.txt", "AB  _properties_001.txt"}));
}

}  // namespace
}  // namespace orvel
