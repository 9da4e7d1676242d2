/*
 * Writes whole result files under a temporary partial name and renames them only once complete,
 * grows row files in place by whole blocks, and removes working files left by this process or by
 * an ended one. The tag set by set_partial_tag shapes every partial and set-aside name, so it is
 * set before any file is started. Each commit and each block adds one to a shared counter.
 * hold_earlier_results records that counter, and first_results_stand compares against it to decide
 * when set-aside results may go. Live commit_journal objects nest as a stack through the journal
 * pointer.
 */
#include "common/result_file.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "common/errors.hpp"

namespace orvel {
namespace {

// The tag of this process's partial names, and the journal in force.
std::string& partial_tag() {
  // A function-local static is built on first use, so a call made at any point of start-up finds
  // it initialized.
  static std::string tag;
  return tag;
}
// The list of the innermost live commit_journal, or null when none lives; commit records each
// committed name here.
std::vector<std::string>* journal = nullptr;

// Result files committed and property blocks written by this process.
std::atomic<std::uint64_t> written{0};

std::mutex folders_mutex;
std::vector<std::string> folders;  // working folders besides "."
// 0 while no stale process is noted, and then remove_stale_partials_in removes nothing.
std::atomic<long> stale_pid{0};

// The earlier results held, and the count of results written when they were.
std::mutex held_mutex;
std::vector<std::string> held;
// first_results_stand compares written with this value; if they are still equal, nothing has been
// written since the hold.
std::uint64_t written_at_hold = 0;
std::function<void()> results_marker;

}  // namespace

void set_partial_tag(std::string tag) { partial_tag() = std::move(tag); }

std::string partial_name(const std::string& name) {
  // Example: name "out.txt" with tag "k.42" gives "out.txt.k.42.partial"; with an empty tag it
  // gives "out.txt.partial".
  return partial_tag().empty() ? name + ".partial" : name + "." + partial_tag() + ".partial";
}

// The new journal saves the current one and takes its place, so journals must be destroyed in
// reverse order of construction.
commit_journal::commit_journal() : outer_(journal) { journal = &names_; }

commit_journal::~commit_journal() {
  journal = outer_;
  // What this journal kept belongs to the outer one too.
  if (outer_) outer_->insert(outer_->end(), names_.begin(), names_.end());
}

void commit_journal::undo() {
  // Removal failures are not reported, and the list is emptied either way.
  for (const auto& n : names_) std::remove(n.c_str());
  names_.clear();
}

result_file::result_file(std::string name) : name_(std::move(name)), partial_(partial_name(name_)) {
  // The buffer first: memory that runs out leaves no file behind.
  buf_.reserve(flush_size);
  file_ = std::fopen(partial_.c_str(), "wb");
  if (!file_) throw environment_error(name_, std::string("cannot create the file: ") + std::strerror(errno));
}

result_file::~result_file() {
  if (!committed_) {
    if (file_) std::fclose(static_cast<std::FILE*>(file_));
    std::remove(partial_.c_str());
  }
}

void result_file::flush() {
  if (buf_.empty()) return;
  auto* f = static_cast<std::FILE*>(file_);
  if (std::fwrite(buf_.data(), 1, buf_.size(), f) != buf_.size()) {
    throw environment_error(name_, std::string("cannot write the file: ") + std::strerror(errno));
  }
  buf_.clear();
}

void result_file::commit() {
  flush();
  auto* f = static_cast<std::FILE*>(file_);
  // file_ is cleared before fclose, so the destructor never closes this stream a second time;
  // committed_ stays false on failure, so only the partial name is removed.
  file_ = nullptr;
  if (std::fclose(f) != 0) {
    std::remove(partial_.c_str());
    throw environment_error(name_, std::string("cannot write the file: ") + std::strerror(errno));
  }
  if (std::rename(partial_.c_str(), name_.c_str()) != 0) {
    std::remove(partial_.c_str());
    throw environment_error(name_, std::string("cannot rename the finished file: ") + std::strerror(errno));
  }
  // committed_ is set only after the rename succeeds, so a failed commit still counts as
  // uncommitted.
  committed_ = true;
  written.fetch_add(1);
  if (journal) journal->push_back(name_);
}

row_file::row_file(std::string name) : name_(std::move(name)) {}

void row_file::append(std::string_view text) {
  // The first block truncates any existing file of the name and later blocks append, so a file
  // left by an earlier run is emptied by the first block.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (started_ ? O_APPEND : O_TRUNC);
  const int fd = ::open(name_.c_str(), flags, 0644);
  if (fd < 0) throw environment_error(name_, std::string("cannot create the file: ") + std::strerror(errno));
  started_ = true;
  // The length before the write is the point to cut back to; if lseek fails it returns -1 and the
  // cut is skipped.
  const off_t before = ::lseek(fd, 0, SEEK_END);
  std::size_t done = 0;
  int failure = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // A write that returns 0 bytes is reported as ENOSPC.
      failure = n < 0 ? errno : ENOSPC;
      break;
    }
  }
  // A block written in part is taken back, so that the file holds whole rows.
  if (failure != 0 && before >= 0) {
    while (::ftruncate(fd, before) != 0 && errno == EINTR) {
    }
  }
  // A close error is kept only when the write itself succeeded, so the first error is the one
  // reported.
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure != 0) throw environment_error(name_, std::string("cannot write the file: ") + std::strerror(failure));
  // Example: a 100-byte file and a 40-byte block give a size of 140.
  size_ = static_cast<std::uint64_t>(before >= 0 ? before : 0) + text.size();
  written.fetch_add(1);
}

void row_file::take_back(std::uint64_t size) {
  // The file only ever shrinks here: a size at or above the current length, or a file never
  // started, is ignored, and size_ changes only if truncate succeeds.
  if (!started_ || size >= size_) return;
  if (::truncate(name_.c_str(), static_cast<off_t>(size)) == 0) size_ = size;
}

void row_file::remove() {
  // Clearing started_ makes the next append create or truncate the file again.
  if (started_) std::remove(name_.c_str());
  started_ = false;
}

namespace {

// The process number of a working file of key `key`, or -1 when `name` is
// not one: NAME.KEY.PID.partial.
long partial_process(const std::string& name, const std::string& key) {
  static const std::string suffix = ".partial";
  // Example: "out.txt.k.42.partial" with key "k" has the stem "out.txt.k.42"; the digits after its
  // last dot give 42, and ".k" ends just before that dot, so the result is 42. With key "j" the
  // result is -1.
  if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return -1;
  const std::string stem = name.substr(0, name.size() - suffix.size());
  const std::size_t dot = stem.rfind('.');
  if (dot == std::string::npos || dot + 1 == stem.size()) return -1;
  long pid = 0;
  for (std::size_t i = dot + 1; i < stem.size(); ++i) {
    // Parsing stops once pid passes 100000000, before another digit could push pid * 10 past the
    // range of a 32-bit long.
    if (stem[i] < '0' || stem[i] > '9' || pid > 100000000) return -1;
    pid = pid * 10 + (stem[i] - '0');
  }
  const std::string tag = "." + key;
  if (dot < tag.size() || stem.compare(dot - tag.size(), tag.size(), tag) != 0) return -1;
  return pid;
}

}  // namespace

stale_files remove_stale_partials(const std::string& clave) {
  stale_files found;
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  for (const auto& n : names) {
    const long pid = partial_process(n, clave);
    // This process's own files, whose tag is key.pid, are skipped.
    if (pid < 0 || partial_tag() == clave + "." + std::to_string(pid)) continue;
    std::error_code type_ec;
    if (!std::filesystem::is_regular_file(n, type_ec)) continue;
    // A file that cannot be removed is not counted, and its process is not listed.
    if (std::remove(n.c_str()) != 0) continue;
    ++found.removed;
    if (std::find(found.processes.begin(), found.processes.end(), pid) == found.processes.end()) {
      found.processes.push_back(pid);
    }
  }
  return found;
}

namespace {

// `folder` + name: "" and "." name the working directory.
std::string in_folder(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder == ".") return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The names of the plain entries of `folder`, sorted.
std::vector<std::string> folder_names(const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder.empty() ? "." : folder, ec)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

void remove_own_partials() {
  const std::string& tag = partial_tag();
  // Without a tag, partial names carry no process mark, so none can be told apart as this
  // process's own.
  if (tag.empty()) return;
  const std::string suffix = "." + tag + ".partial";
  std::vector<std::string> where{"."};
  for (const auto& f : working_folders()) where.push_back(f);
  for (const auto& folder : where) {
    for (const auto& n : folder_names(folder)) {
      // The name must be longer than the suffix, so an entry named just the suffix is not removed.
      if (n.size() > suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0) {
        std::remove(in_folder(folder, n).c_str());
      }
    }
  }
}

folder_lock::folder_lock(const std::string& folder)
    : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  // If the open fails, fd_ stays negative and the constructor returns quietly with no lock held.
  if (fd_ < 0) return;
  // The call is retried only when interrupted; the lock lasts until the destructor closes fd_.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) break;
  }
}

folder_lock::~folder_lock() {
  if (fd_ >= 0) ::close(fd_);
}

void note_working_folder(const std::string& folder) {
  const std::lock_guard<std::mutex> hold(folders_mutex);
  if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
}

std::vector<std::string> working_folders() {
  const std::lock_guard<std::mutex> hold(folders_mutex);
  return folders;
}

void note_stale_process(long pid) { stale_pid.store(pid); }

long stale_process() { return stale_pid.load(); }

int32_t remove_stale_partials_in(const std::string& folder) {
  const long pid = stale_process();
  const std::string& tag = partial_tag();
  // The key is the part of the tag before its last dot: tag "k.42" gives key "k".
  const std::size_t dot = tag.rfind('.');
  if (pid <= 0 || dot == std::string::npos) return 0;
  const std::string clave = tag.substr(0, dot);
  if (tag == clave + "." + std::to_string(pid)) return 0;
  int32_t removed = 0;
  for (const auto& n : folder_names(folder)) {
    // Only files of the stale process number match, so working files of other live runs of the
    // same key in a shared folder are left alone.
    if (partial_process(n, clave) != pid) continue;
    const std::string path = in_folder(folder, n);
    std::error_code type_ec;
    if (!std::filesystem::is_regular_file(path, type_ec)) continue;
    if (std::remove(path.c_str()) == 0) ++removed;
  }
  return removed;
}

std::string set_aside_name(const std::string& name) { return name + "." + partial_tag() + ".earlier"; }

void hold_earlier_results(std::vector<std::string> names) {
  const std::lock_guard<std::mutex> hold(held_mutex);
  held = std::move(names);
  written_at_hold = written.load();
}

void put_back_earlier_results() {
  const std::lock_guard<std::mutex> hold(held_mutex);
  // Names are restored in reverse order, and failed renames are ignored; clearing the list makes
  // later calls do nothing.
  for (auto n = held.rbegin(); n != held.rend(); ++n) std::rename(set_aside_name(*n).c_str(), n->c_str());
  held.clear();
}

void first_results_stand(bool completed) {
  const std::lock_guard<std::mutex> hold(held_mutex);
  // Example: written was 5 at the hold and is still 5, with completed false, so the held results
  // stay.
  if (held.empty() || (!completed && written.load() == written_at_hold)) return;
  // The marker runs under held_mutex before any set-aside file is removed.
  if (results_marker) results_marker();
  for (const auto& n : held) std::remove(set_aside_name(n).c_str());
  held.clear();
}

void set_first_results_marker(std::function<void()> marker) {
  const std::lock_guard<std::mutex> hold(held_mutex);
  results_marker = std::move(marker);
}

}  // namespace orvel
