/*
 * Checks the list of mixed values that travels with an event. A value is read back by position and
 * by the type it was stored as; a wrong type or position throws an error that says what was found
 * and what was asked, while Is answers the same question with a bool. Further tests cover the
 * switch from inline to heap storage, copies and moves, equality over type and value, and a single
 * value used without a list.
 */
#include "game/core/Payload.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

enum class Weather { Sun = 1, Rain = 2 };
// Calm and Weather::Sun share the value 1, so only the enumeration type can tell them apart.
enum class Mood { Calm = 1 };
struct Thief {
    int id = 0;
};
struct Police {};

// The scene is not linked here; a node travels as an opaque pointer that is never followed.
engine::Node* FakeNode() {
    // Static, so every call returns the same address, never null, and it stays valid for as long
    // as any payload holds it.
    static int storage;
    return reinterpret_cast<engine::Node*>(&storage);
}

::testing::AssertionResult Contains(std::string_view text, std::string_view part) {
    if (text.find(part) != std::string_view::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << '"' << text << "\" does not contain \"" << part << '"';
}

// Reading position 0 of an empty payload throws; it does not return a default value.
TEST(PayloadTest, EmptyPayloadHasLengthZeroAndNoElements) {
    const Payload objs;
    EXPECT_EQ(objs.Length(), 0);
    EXPECT_TRUE(objs.Empty());
    EXPECT_EQ(objs.begin(), objs.end());
    EXPECT_FALSE(objs.Is<int>(0));
    EXPECT_THROW(objs.Get<int>(0), PayloadError);
    EXPECT_EQ(Payload{}, objs);
}

// Fourteen values are more than fit inline, so this also reads every kind back from heap storage.
// A double is stored as a float, and a literal and a std::string both become text.
TEST(PayloadTest, EveryKindReadsBackAtItsPosition) {
    engine::Node* node = FakeNode();
    Thief thief{7};
    const Thief* constThief = &thief;
    const std::string longText(100, 'x');  // beyond the string's small buffer
    const Payload objs{3,
                       1.5f,
                       0.25,
                       true,
                       Weather::Rain,
                       "Police_Point_3",
                       std::string("abc"),
                       longText,
                       engine::Vec2{1, 2},
                       engine::Vec3{1, 2, 3},
                       node,
                       &thief,
                       constThief,
                       static_cast<Thief*>(nullptr)};

    ASSERT_EQ(objs.Length(), 14);
    EXPECT_EQ(objs.Get<int>(0), 3);
    EXPECT_EQ(objs.Get<float>(1), 1.5f);
    // Went in as a double; 0.25 has an exact float form, so the comparison can be exact.
    EXPECT_EQ(objs.Get<float>(2), 0.25f);
    EXPECT_EQ(objs.Get<bool>(3), true);
    EXPECT_EQ(objs.Get<Weather>(4), Weather::Rain);
    EXPECT_EQ(objs.Get<std::string>(5), "Police_Point_3");
    EXPECT_EQ(objs.Get<std::string_view>(6), "abc");
    EXPECT_EQ(objs.Get<std::string>(7), longText);
    EXPECT_EQ(objs.Get<engine::Vec2>(8), (engine::Vec2{1, 2}));
    EXPECT_EQ(objs.Get<engine::Vec3>(9), (engine::Vec3{1, 2, 3}));
    EXPECT_EQ(objs.Get<engine::Node*>(10), node);
    EXPECT_EQ(objs.Get<Thief*>(11), &thief);
    EXPECT_EQ(objs.Get<Thief*>(11)->id, 7);
    // Const-ness does not change the type a reference travels as.
    EXPECT_EQ(objs.Get<const Thief*>(12), &thief);
    // A null pointer is still an element of its pointer type: reading it gives null and does not
    // count as missing.
    EXPECT_EQ(objs.Get<Thief*>(13), nullptr);
}

// Every wrong read throws a PayloadError naming the position, what is there and what was asked.
TEST(PayloadTest, MissingOrMistypedElementThrowsWithClearMessage) {
    Thief thief;
    // One value of each kind, at positions 0 to 7; the cases below refer to them by these
    // positions.
    const Payload objs{4, 2.5f, false, Weather::Sun, "text", engine::Vec2{}, &thief, FakeNode()};

    struct Case {
        const char* what;
        // Wrapped in a function so that the throwing read happens inside the try block of the
        // loop, not while the table is built.
        std::function<void()> read;
        const char* message;
    };
    // The expected texts are fragments. For enumerations and pointers some cases look only for the
    // type name or the requested kind, leaving the rest of the wording open.
    const std::vector<Case> cases = {
        {"int as float", [&] { objs.Get<float>(0); }, "payload element 0 is int, read as float"},
        {"int as bool", [&] { objs.Get<bool>(0); }, "payload element 0 is int, read as bool"},
        {"int as enum", [&] { objs.Get<Weather>(0); }, "payload element 0 is int, read as enum"},
        {"float as int", [&] { objs.Get<int>(1); }, "payload element 1 is float, read as int"},
        {"bool as int", [&] { objs.Get<int>(2); }, "payload element 2 is bool, read as int"},
        {"enum as int", [&] { objs.Get<int>(3); }, "read as int"},
        {"enum as another enum", [&] { objs.Get<Mood>(3); }, "Mood"},
        {"text as int", [&] { objs.Get<int>(4); }, "payload element 4 is text, read as int"},
        {"Vec2 as Vec3", [&] { objs.Get<engine::Vec3>(5); }, "payload element 5 is Vec2, read as Vec3"},
        {"Thief as Police", [&] { objs.Get<Police*>(6); }, "Police*"},
        {"Thief as node", [&] { objs.Get<engine::Node*>(6); }, "Node*"},
        {"node as Thief", [&] { objs.Get<Thief*>(7); }, "Thief*"},
        {"node as text", [&] { objs.Get<std::string>(7); }, "read as text"},
        {"past the end", [&] { objs.Get<int>(8); },
         "payload element 8 is missing (the payload has 8 elements)"},
        {"negative index", [&] { objs.At(-1); }, "payload element -1 is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.read();
            ADD_FAILURE() << "no PayloadError";
        } catch (const std::logic_error& error) {
            // Caught as std::logic_error and then checked for the exact type, which also proves
            // that code catching the standard class receives payload errors.
            EXPECT_NE(dynamic_cast<const PayloadError*>(&error), nullptr);
            EXPECT_TRUE(Contains(error.what(), c.message));
        }
    }
    // The message names both types of a mismatched reference.
    try {
        objs.Get<Police*>(6);
    } catch (const PayloadError& error) {
        EXPECT_TRUE(Contains(error.what(), "Thief*"));
    }
}

// Position 1 holds an enumeration value equal to 1, yet it is neither an int nor a Mood. Positions
// outside the payload, 3 and -1 here, answer false.
TEST(PayloadTest, IsAnswersWithoutThrowing) {
    Thief thief;
    const Payload objs{1, Weather::Sun, &thief};
    EXPECT_TRUE(objs.Is<int>(0));
    EXPECT_FALSE(objs.Is<float>(0));
    EXPECT_TRUE(objs.Is<Weather>(1));
    EXPECT_FALSE(objs.Is<Mood>(1));
    EXPECT_FALSE(objs.Is<int>(1));
    EXPECT_TRUE(objs.Is<Thief*>(2));
    EXPECT_FALSE(objs.Is<Police*>(2));
    EXPECT_FALSE(objs.Is<int>(3));
    EXPECT_FALSE(objs.Is<int>(-1));
}

// Six values stay inline, the seventh moves everything to the heap; copies and moves keep the
// values either way and a moved-from payload is empty.
TEST(PayloadTest, GrowsPastInlineCapacityAndCopiesAndMoves) {
    // Tries both sides of the storage switch: 6 values still fit inline, 7 do not, and 20 is well
    // beyond.
    for (int count : {0, 1, Payload::kInlineCapacity, Payload::kInlineCapacity + 1, 20}) {
        SCOPED_TRACE(count);
        Payload built;
        // Element i is 40 copies of the letter 'a' + i, so element 2 starts with 'c' and a swapped
        // or lost element shows in its first character. At that length the strings own heap memory
        // in the common libraries, so growth and moves have to transfer them properly.
        for (int i = 0; i < count; ++i) built.Add(std::string(40, static_cast<char>('a' + i)));
        ASSERT_EQ(built.Length(), count);
        for (int i = 0; i < count; ++i) EXPECT_EQ(built.Get<std::string>(i)[0], 'a' + i);

        const Payload copy(built);
        EXPECT_EQ(copy, built);
        // Starts with three values of another type, which the assignment has to replace and not
        // add to.
        Payload assigned{1, 2, 3};
        assigned = copy;
        EXPECT_EQ(assigned, built);

        Payload moved(std::move(built));
        EXPECT_EQ(moved, copy);
        EXPECT_EQ(built.Length(), 0);  // NOLINT(bugprone-use-after-move): moved-from state is defined
        // A moved-from payload is not just empty but usable: new values start again at position 0.
        built.Add(5);
        EXPECT_EQ(built.Get<int>(0), 5);

        Payload moveAssigned{2.0f};
        moveAssigned = std::move(moved);
        EXPECT_EQ(moveAssigned, copy);
        EXPECT_TRUE(moved.Empty());  // NOLINT(bugprone-use-after-move)
    }
}

TEST(PayloadTest, EqualityComparesTypesAndValues) {
    // Both thieves have equal contents, so the difference found below comes from their addresses:
    // references compare by identity.
    Thief a, b;
    EXPECT_EQ((Payload{1, &a}), (Payload{1, &a}));
    EXPECT_NE((Payload{1, &a}), (Payload{1, &b}));
    EXPECT_NE((Payload{1}), (Payload{1.0f}));
    EXPECT_NE((Payload{Weather::Sun}), (Payload{Mood::Calm}));  // both hold 1
    EXPECT_NE((Payload{1}), (Payload{1, 1}));
}

TEST(PayloadTest, SingleValueReadsOnItsOwn) {
    const PayloadValue value(Weather::Rain);
    EXPECT_EQ(value.As<Weather>(), Weather::Rain);
    EXPECT_TRUE(Contains(value.TypeName(), "Weather"));
    try {
        value.As<int>();
        ADD_FAILURE() << "no PayloadError";
    } catch (const PayloadError& error) {
        // Outside a list there is no position to name, so the message says "payload value" where
        // it otherwise says "payload element" and a number.
        EXPECT_TRUE(Contains(error.what(), "payload value is enum"));
    }
}

}  // namespace
