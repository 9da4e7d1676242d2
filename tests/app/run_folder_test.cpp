// The names a run takes for the results of its key, which it removes from
// the folder before it writes its first: every name its writers make, and
// nothing else (an input named like a result but for its digits stays).
#include "app/run_folder.hpp"

#include <gtest/gtest.h>

#include <sstream>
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
