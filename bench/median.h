// The median of the benchmark tools' figures: the middle value, or the
// upper of the two middle ones; 0 for none.
#pragma once

#include <algorithm>
#include <vector>

template <class T>
T Median(std::vector<T> v) {
  if (v.empty()) return T{};
  const auto middle = v.begin() + static_cast<long>(v.size() / 2);
  std::nth_element(v.begin(), middle, v.end());
  return *middle;
}
