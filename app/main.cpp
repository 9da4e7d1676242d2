// orvel: oil and HNS spill forecast.  Usage: orvel KEY
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <streambuf>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "common/errors.hpp"
#include "common/run_stops.hpp"
#include "app/startup.hpp"

namespace {

void usage(std::ostream& out) {
  out << "usage: orvel KEY\n"
         "  KEY names the run: the control files KEY.run and KEY.cfg in the working directory\n"
         "  (the first four characters of KEY, blanks included), and every result file begins with it.\n";
}

// The model sizes several per-particle work arrays afresh on every step.
// By default the C library maps large blocks for each request and unmaps
// them on release, and gives the top of its heap back to the system: every
// step then changes the address space, which makes the kernel flush the
// address translations of every core that runs one of the model's threads
// (very costly on virtual machines, where two threads ran no faster than
// one).  Take every block from the heap and keep what is freed: the next
// step reuses the same memory, the address space stays still.
void keep_freed_memory() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

// Standard output written straight to its descriptor.  A write that fails
// (a reader that closed the pipe, a full device) is remembered with its
// reason, and what follows is dropped: the run goes on, and says once at its
// end that its log could not be written.
class log_buffer : public std::streambuf {
 public:
  log_buffer() { setp(buf_, buf_ + sizeof buf_); }
  int failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    const char* p = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    while (left > 0 && failure_ == 0) {
      const ssize_t n = ::write(1, p, left);
      if (n > 0) {
        p += n;
        left -= static_cast<std::size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else {
        failure_ = n < 0 ? errno : EIO;
      }
    }
    setp(buf_, buf_ + sizeof buf_);
    return failure_ == 0;
  }
  char buf_[1 << 16];
  int failure_ = 0;
};

// Never destroyed: standard output is flushed once more as the process ends.
log_buffer& log_out = *new log_buffer;

// Ends main with `status`: the log flushed, and one line on standard error
// when it could not be written.
int ending(int status) {
  std::cout.flush();
  if (log_out.failure() != 0) {
    std::cerr << "orvel: warning: the run's log on standard output could not be written ("
              << std::strerror(log_out.failure()) << "): what it printed from then on is lost; the result files "
              << "are not affected\n";
  }
  std::cerr.flush();
  return status;
}

// Standard input, output and error started closed (`orvel KEY >&-`): the
// next files the run opens would take their numbers, and what it prints
// would be written into its lock file or its result files.  Each closed one
// is held by a descriptor that cannot be written, so that the run's files
// never take those numbers and what it prints is lost (standard output
// says so once, on standard error, as for a closed pipe).
void hold_closed_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int held = ::open("/dev/null", O_RDONLY);
    if (held < 0) held = ::open("/", O_RDONLY | O_DIRECTORY);
    if (held < 0) return;
    if (held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  hold_closed_standard_streams();
  // First thing: a stop signal from now on is taken by the run (one sent
  // while the process started is seen before the run touches its folder).
  try {
    orvel::watch_stop_signals();
  } catch (const std::system_error& e) {
    std::cerr << "orvel: error: cannot start the thread that takes the stop signals (" << e.code().message()
              << "): the machine gives the run too few threads or too little memory\n";
    return orvel::environment_status;
  }
  std::ios::sync_with_stdio(false);
  std::cout.rdbuf(&log_out);
  keep_freed_memory();
  if (argc == 2 && (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0)) {
    usage(std::cout);
    return ending(0);
  }
  if (argc != 2) {
    usage(std::cerr);
    return ending(2);
  }
  try {
    orvel::check_run_key(argv[1], std::cerr);
    orvel::main_program(orvel::run_key(argc, argv));
  } catch (const orvel::environment_error& e) {
    orvel::claim_last_line();
    std::cout.flush();
    std::cerr << "orvel: error: " << e.what() << '\n';
    return ending(orvel::environment_status);
  } catch (const orvel::input_error& e) {
    orvel::claim_last_line();
    if (!e.stop_text().empty()) std::cout << e.stop_text() << '\n';
    std::cout.flush();
    std::cerr << "orvel: error: " << e.what() << '\n';
    return ending(2);
  } catch (const orvel::run_stop& e) {
    orvel::claim_last_line();
    std::cout.flush();
    (e.where() == orvel::run_stop::stream::out ? std::cout : std::cerr) << e.what() << '\n';
    return ending(e.status());
  } catch (const std::bad_alloc&) {
    orvel::claim_last_line();
    std::cout.flush();
    std::cerr << orvel::memory_stop::line() << '\n';
    return ending(orvel::environment_status);
  } catch (const std::exception& e) {
    // A fault of the model itself: the line says so, and what the folder
    // holds (the start-up has put the earlier run back).
    orvel::claim_last_line();
    std::cout.flush();
    std::cerr << orvel::model_fault_line(e.what()) << '\n';
    return ending(1);
  } catch (...) {
    orvel::claim_last_line();
    std::cout.flush();
    std::cerr << orvel::model_fault_line("") << '\n';
    return ending(1);
  }
  orvel::claim_last_line();
  return ending(0);
}
