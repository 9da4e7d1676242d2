// The run's hold on its folder: the lock of its key, the working files of a
// run of the key that ended without its clean-up, and the results of earlier
// runs of the key, removed before the run writes its first so that the
// folder never mixes two runs.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace orvel {

// The advisory lock of a run key in the working directory, held for the
// life of the run: a second run of the same key in the same folder is
// refused while the first one runs.  The lock is an flock on the file
// KEY.lock, which the operating system releases when the process ends,
// however it ends; the file holds the process number of the run and is
// removed when the run ends.  Taking the lock removes what a run of the key
// that ended without its clean-up left (its lock file and its working
// files) and says so on `notes`.
//
// A lock file that is a symbolic link (or anything but a plain file) is
// refused, naming it; a folder where the lock cannot be made (read-only, no
// permission) is a failure of the environment.
class key_lock {
 public:
  key_lock(const std::string& clave, std::ostream& notes);
  ~key_lock();
  // Removes the lock file and gives up the lock; returns "" or, when the
  // file could not be removed (a folder made read-only during the run), the
  // words a stop line adds to say so.
  std::string release();
  key_lock(const key_lock&) = delete;
  key_lock& operator=(const key_lock&) = delete;

 private:
  std::string path_;
  int fd_ = -1;
};

// Whether `name` is a result file name of the key `clave`: a particle,
// grid, property or concentration-factor file.
bool result_of_key(const std::string& name, const std::string& clave);

// Sets aside the result files of the key `clave` that earlier runs left in
// the working directory (see hold_earlier_results), then has `write_first`
// write the run's first files (grid_coordinates.txt, the regridded forcing
// published).  All or none: when one cannot be set aside, none is (an
// environment_error names it), and when `write_first` fails, every earlier
// result is put back before its failure goes on.  The results set aside go
// once the run's first results stand, and come back should the run stop
// before then.  Returns how many were set aside.
int remove_earlier_results(const std::string& clave, const std::function<void()>& write_first = {});

// How far the run of a lock file had come, as it notes in the file.
enum class lock_phase { starting, set_aside, results_stood };

// The results a run of the key that ended without its clean-up had set
// aside (KEY result + ".KEY.PID.earlier"): put back under their names when
// that run (`process`, of the lock file) had not yet its first results
// standing (and what it wrote of its own removed), else removed.  Returns
// how many were put back and how many removed (set-aside results, and the
// killed run's own results cut short), for the note that says so.
struct recovered_results {
  int32_t put_back = 0;      // earlier results put back under their names
  int32_t set_aside_gone = 0;  // set-aside results removed (the killed run's own results had stood)
  int32_t own_removed = 0;     // results of the killed run's own, cut short, removed
};
recovered_results recover_set_aside_results(const std::string& clave, long process, lock_phase phase);

// Called by key_lock between taking the lock and checking that the file
// locked still stands under its name (tests replace the file there).
extern std::function<void()> lock_taken_hook;

}  // namespace orvel
