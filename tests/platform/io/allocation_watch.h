#pragma once
// Records the largest single allocation made through operator new while a watch is alive, so reader
// tests can show that a count read from corrupt data never sized an allocation.
#include <cstddef>

namespace ngtest {

class AllocationWatch {
 public:
  AllocationWatch();
  ~AllocationWatch();
  AllocationWatch(const AllocationWatch&) = delete;
  AllocationWatch& operator=(const AllocationWatch&) = delete;
  size_t largest() const;
};

}  // namespace ngtest
