// Reads and rewrites of existing keys run every frame and must not allocate. This file replaces the
// global allocator of the test executable with a counting one.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "HeapCounter.h"
#include "engine/storage/KeyValueStore.h"

TEST(StoreAllocations, LookupsAndRewritesOfKnownKeysDoNotAllocate) {
    engine::KeyValueStore store;
    store.OpenInMemory();
    // Keys longer than the short-string buffer, so building a std::string from them would allocate.
    const std::string_view intKey = "PoliceStation_Level_with_a_long_suffix_0";
    const std::string_view floatKey = "CATCH_TIME_with_a_long_suffix_for_the_test";
    const std::string_view textKey = "Last_Save_Time_with_a_long_suffix_for_the_test0";
    store.SetInt(intKey, 1);
    store.SetFloat(floatKey, 1);
    store.SetString(textKey, "1709618828000");
    store.Commit();

    const long before = testing_support::HeapAllocations();
    int sum = 0;
    for (int i = 0; i < 100; ++i) {
        sum += store.GetInt(intKey, 0);
        sum += static_cast<int>(store.GetFloat(floatKey, 0));
        sum += store.HasKey(textKey) ? 1 : 0;
        sum += store.GetInt("absent_key_that_is_long_enough_to_allocate", 0);
        store.SetInt(intKey, i);
        store.SetFloat(floatKey, static_cast<float>(i));
        store.SetString(textKey, "1709618828001");
    }
    EXPECT_EQ(testing_support::HeapAllocations(), before);
    EXPECT_GT(sum, 0);
}
