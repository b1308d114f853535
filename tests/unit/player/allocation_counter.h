// Counts the process's allocations while counting_allocations is set: the
// test binary replaces the global operator new (allocation_counter.cpp).
#pragma once

#include <atomic>

extern std::atomic<bool> counting_allocations;
extern std::atomic<long> allocations;
