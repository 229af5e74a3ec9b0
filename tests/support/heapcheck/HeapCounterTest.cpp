#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <vector>

#include "HeapCounter.h"

// Each form of new is counted once, and each is released by its own delete (under AddressSanitizer
// a mismatched pair aborts the test).
TEST(HeapCounter, CountsEveryFormOfNewAndReleasesItWithItsDelete) {
    const long before = testing_support::HeapAllocations();
    void* plain = ::operator new(16);
    void* quiet = ::operator new(16, std::nothrow);  // as a sort's temporary buffer asks
    int* array = new int[4];
    int* quietArray = new (std::nothrow) int[4];
    const long counted = testing_support::HeapAllocations() - before;
    ::operator delete(plain);
    ::operator delete(quiet, 16);
    delete[] array;
    delete[] quietArray;
    EXPECT_EQ(counted, 4);

    std::vector<int> values{5, 3, 9, 1, 7, 3};
    std::stable_sort(values.begin(), values.end());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}
