/*
 * Replaces every global form of operator new and delete for the whole test binary: each new takes
 * its memory from malloc and each delete returns it with free. While counting_allocations is set,
 * every allocation adds one to allocations; the array forms forward to the single forms, so each
 * is counted once. A zero-byte request asks malloc for 1 byte; the throwing form throws bad_alloc
 * when malloc fails.
 */
#include "allocation_counter.h"

#include <cstdlib>
#include <new>

std::atomic<bool> counting_allocations{false};
std::atomic<long> allocations{0};

void* operator new(std::size_t size) {
  if (counting_allocations.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting_allocations.load(std::memory_order_relaxed)) allocations.fetch_add(1);
  return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
