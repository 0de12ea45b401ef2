/*
 * Tests a process-wide registry that turns an element key and a parameter key into a MemAddress,
 * and turns an address back into its two key names. The registry is use-counted: each open returns
 * the new count, each close returns the count left, and lookups answer false while the count is
 * zero. The fixture opens it for one test and expects it closed again afterwards, so each test
 * starts from a closed registry. The tests cover chosen key pairs, refused keys, reverse naming, a
 * walk over every key of the element tables, and open, close and lookups on several threads.
 */
#include "memory/tables/element_keys.h"
#include "memory/tables/memory_areas.h"
#include "memory/tables/named_address_registry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The registry is process-wide: every test leaves it closed.
class OpenRegistry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(openNamedAddressRegistry(), 1); }
    void TearDown() override { EXPECT_EQ(closeNamedAddressRegistry(), 0); }
};

// One expected lookup: the area, the element index within that area, and the row of the parameter
// key. A null param stands for the element alone, which resolves to row 0.
struct LookupCase {
    const char* element;
    const char* param;
    int area;
    int localElement;
    int paramIndex;
};

TEST_F(OpenRegistry, ResolvesKeyPairs)
{
    const LookupCase cases[] = {
        {"kInputGate", nullptr, 1, 29, 0},
        {"kInputGate", "kGateRange", 1, 29, 7},
        {"kOstrlWindow", "kOstrlWinCloseAll", 4, 158, 11},
        {"kOstrlWindow", "kOstrlWinSelCh", 4, 158, 0},
        {"kInputAUX", "kAUX12Level", 1, 34, 35},
        {"kSetupCntrlChangeTable", "kCntrlChangeTableA_1", 3, 90, 30},
        {"kMeterEffect12H", "kMeterIn8", 4, 132, 15},
        {"kInputChannelName", "kChannelNameShort1", 2, 3, 0},
        {"kSceneTitle", "kTitle16", 1, 0, 15},
        {"kSetupCheckSum", "kSetupCheckSumIndex", 3, 127, 0},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.element) + "/" + (c.param ? c.param : "(none)"));
        MemAddress address;
        ASSERT_TRUE(lookupNamedAddress(address, c.element, c.param));
        EXPECT_EQ(address.area, c.area);
        EXPECT_EQ(address.element, c.localElement);
        EXPECT_EQ(address.param, c.paramIndex);
    }
}

TEST_F(OpenRegistry, RefusesUnknownKeys)
{
    // Filled with 7s so the test can show that no refused lookup writes even part of the address.
    MemAddress address{7, 7, 7};
    EXPECT_FALSE(lookupNamedAddress(address, "kOstrlWindow", "kOstrlWinNothing"));
    // An empty parameter key is refused, while a null one answers row 0.
    EXPECT_FALSE(lookupNamedAddress(address, "kOstrlWindow", ""));
    EXPECT_FALSE(lookupNamedAddress(address, "kinputgate", "kGateRange")) << "keys are case-sensitive";
    EXPECT_FALSE(lookupNamedAddress(address, "kInputGate", "kgaterange"));
    EXPECT_FALSE(lookupNamedAddress(address, "kInputGat", nullptr));
    EXPECT_FALSE(lookupNamedAddress(address, "", nullptr));
    EXPECT_FALSE(lookupNamedAddress(address, nullptr, "kGateRange"));
    EXPECT_FALSE(lookupNamedAddress(address, "kInputGate", "kCompRatio")) << "a key of another element";
    EXPECT_EQ(address.element, 7);
    EXPECT_EQ(address.param, 7);
    EXPECT_EQ(address.area, 7);
}

TEST_F(OpenRegistry, NamesAddresses)
{
    std::string element;
    std::string param;
    // MemAddress is built as element, param, area: this is local element 3, row 0, area 2, the
    // first row of kInputChannelName.
    ASSERT_TRUE(namedAddressNames(MemAddress{3, 0, 2}, element, param));
    EXPECT_EQ(element, "kInputChannelName");
    EXPECT_EQ(param, "kChannelNameShort1");

    ASSERT_TRUE(namedAddressNames(MemAddress{29, 7, 1}, element, param));
    EXPECT_EQ(element, "kInputGate");
    EXPECT_EQ(param, "kGateRange");

    EXPECT_FALSE(namedAddressNames(MemAddress{3, 20, 2}, element, param)) << "beyond the last row";
    // Row 12 of kOstrlWindow names nothing, while row 11 is kOstrlWinCloseAll.
    EXPECT_FALSE(namedAddressNames(MemAddress{158, 12, 4}, element, param));
    EXPECT_FALSE(namedAddressNames(MemAddress{88, 0, 4}, element, param)) << "element 344 has no key";
    EXPECT_FALSE(namedAddressNames(MemAddress{110, 0, 4}, element, param)) << "element 366 has no key";
    EXPECT_FALSE(namedAddressNames(MemAddress{0, 0, 5}, element, param));
    EXPECT_FALSE(namedAddressNames(MemAddress{200, 0, 1}, element, param));
}

TEST_F(OpenRegistry, EveryKeyResolvesAndMapsBack)
{
    int keys = 0;
    // Walks the global element numbers and skips those with no element key. Each key's address
    // must split its number into the area and local element that MemoryAreas gives.
    for (int element = 0; element < MemoryAreas::kElementCount; ++element) {
        const char* elementKey = ElementKeys::elementKey(element);
        if (elementKey == nullptr) {
            continue;
        }
        const ElementKeys::ParamKeyList params = ElementKeys::paramKeys(element);
        for (int p = 0; p < params.count; ++p) {
            SCOPED_TRACE(std::string(elementKey) + "/" + params[p]);
            MemAddress address;
            ASSERT_TRUE(lookupNamedAddress(address, elementKey, params[p]));
            EXPECT_EQ(address.area, MemoryAreas::areaOfElement(element));
            EXPECT_EQ(address.element, MemoryAreas::localElement(element));
            // A key that appears twice in one table resolves to its first row.
            int first = 0;
            // Finds that first row by scanning the same table; the scan stops at p at the latest,
            // since row p holds the key.
            while (std::string(params[first]) != params[p]) {
                ++first;
            }
            EXPECT_EQ(address.param, first);

            std::string elementName;
            std::string paramName;
            // The reverse lookup gets row p, not the first row, so a duplicated key must be named
            // from each of its rows.
            ASSERT_TRUE(namedAddressNames(MemAddress{address.element, static_cast<uint8_t>(p), address.area},
                                          elementName, paramName));
            EXPECT_EQ(elementName, elementKey);
            EXPECT_EQ(paramName, params[p]);
            ++keys;
        }
    }
    // Counts every row, duplicates included, so adding or dropping a row in any table changes this
    // total.
    EXPECT_EQ(keys, 3304);
}

// Runs outside the fixture, so the registry is closed here and both directions must answer false.
TEST(NamedAddressRegistry, ClosedRegistryAnswersFalse)
{
    MemAddress address;
    std::string element;
    std::string param;
    EXPECT_FALSE(lookupNamedAddress(address, "kInputGate", "kGateRange"));
    EXPECT_FALSE(namedAddressNames(MemAddress{29, 7, 1}, element, param));
}

TEST(NamedAddressRegistry, UseCountOpensAndCloses)
{
    MemAddress address;
    EXPECT_EQ(openNamedAddressRegistry(), 1);
    EXPECT_EQ(openNamedAddressRegistry(), 2);
    EXPECT_EQ(closeNamedAddressRegistry(), 1);
    // One close after two opens leaves the count at 1, so the data stays available.
    EXPECT_TRUE(lookupNamedAddress(address, "kInputGate", "kGateRange")) << "still open for one user";
    EXPECT_EQ(closeNamedAddressRegistry(), 0);
    EXPECT_FALSE(lookupNamedAddress(address, "kInputGate", "kGateRange"));

    EXPECT_EQ(closeNamedAddressRegistry(), 0) << "an unmatched close does not go below zero";
    EXPECT_EQ(openNamedAddressRegistry(), 1);
    // Once the count has reached zero and the registry is reopened, lookups give the full data
    // again.
    EXPECT_TRUE(lookupNamedAddress(address, "kOstrlWindow", "kOstrlWinCloseAll")) << "reopened complete";
    EXPECT_EQ(address.element, 158);
    EXPECT_EQ(closeNamedAddressRegistry(), 0);
}

TEST(NamedAddressRegistry, ConcurrentOpenCloseAndLookups)
{
    // One user keeps the registry open; others open, look up and close at the same time.
    ASSERT_EQ(openNamedAddressRegistry(), 1);
    // Atomic because all four threads add to it.
    std::atomic<int> failures{0};
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&failures] {
            for (int i = 0; i < 2000; ++i) {
                // Each pass opens and closes once on top of the outer open. The count never drops
                // to zero during the loop, so every lookup should succeed.
                openNamedAddressRegistry();
                MemAddress address;
                std::string element;
                std::string param;
                if (!lookupNamedAddress(address, "kInputGate", "kGateRange") || address.param != 7) {
                    ++failures;
                }
                // Feeds back the address from the lookup above, so both directions are checked on
                // the same row.
                if (!namedAddressNames(address, element, param) || param != "kGateRange") {
                    ++failures;
                }
                closeNamedAddressRegistry();
            }
        });
    }
    for (std::jthread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // Once every thread has matched its opens with closes, only the outer open is left, so this
    // close reaches 0.
    EXPECT_EQ(closeNamedAddressRegistry(), 0);
}

} // namespace
