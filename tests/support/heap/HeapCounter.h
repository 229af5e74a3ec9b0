#pragma once
// Counts the heap allocations of the whole program that links this (tests and benchmarks that
// check an allocation-free path). Linking it replaces the global operator new with one that counts
// and forwards to malloc; read the count before and after the code under test.

namespace testing_support {

// Global operator new calls so far in this process (all threads).
long HeapAllocations();

}  // namespace testing_support
