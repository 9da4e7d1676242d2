// Values kept one for each index (from 0), each made on the first use of its
// index and kept where it is from then on (a deque does not move what it
// holds as it grows): threads may each work on the value of their own index
// while others are made.
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>

namespace orvel {

template <typename T>
class indexed_store {
 public:
  // The value of index i (a negative index is taken as 0).
  T& at(int32_t i) {
    std::lock_guard<std::mutex> lock(lock_);
    const auto k = static_cast<std::size_t>(i < 0 ? 0 : i);
    while (values_.size() <= k) values_.emplace_back();
    return values_[k];
  }

 private:
  std::mutex lock_;
  std::deque<T> values_;
};

}  // namespace orvel
