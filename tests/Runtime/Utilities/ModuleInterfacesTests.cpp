// Module interface slots and the active colour-space query.
#include "Runtime/Utilities/ColorSpace.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Hides the interface type behind void*, so getters and setters of six unrelated types can be run
// in one loop.
struct Slot
{
    const char* name;
    std::function<void*()> get;
    std::function<void(void*)> set;
};

// The interfaces are only declared here; the tests store stand-in addresses.
#define ZZ_TEST_SLOT(Interface)                                                                                  \
    Slot{#Interface, [] { return static_cast<void*>(Get##Interface()); },                                        \
         [](void* p) { Set##Interface(static_cast<Interface*>(p)); }}

TEST(ModuleInterfaces, SlotsStartEmptyAndHoldWhatTheModuleSets)
{
    const Slot slots[] = {
        ZZ_TEST_SLOT(IPhysics), ZZ_TEST_SLOT(IRaycast),   ZZ_TEST_SLOT(ITerrainManager),
        ZZ_TEST_SLOT(IAudio),   ZZ_TEST_SLOT(IAnimation), ZZ_TEST_SLOT(IAnimationStateNetworkProvider),
    };
    // The slots are process-wide, so this holds only if nothing earlier in the process has left
    // one set.
    for (const Slot& slot : slots)
        EXPECT_EQ(slot.get(), nullptr) << slot.name;

    // The elements only supply six distinct addresses; they are never read through the interface
    // pointers.
    int modules[6];
    for (size_t i = 0; i < 6; ++i)
        slots[i].set(&modules[i]);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(slots[i].get(), &modules[i]) << slots[i].name;
    slots[2].set(&modules[0]); // the slot is overwritten
    EXPECT_EQ(slots[2].get(), &modules[0]);
    // The modules array dies with this test, so the slots must not keep pointing into it.
    for (const Slot& slot : slots)
        slot.set(nullptr);
}
#undef ZZ_TEST_SLOT

// Globals, because the fake functions below take no context argument through which a test could
// pass state.
bool gPlayerSettingsLoaded = false;
int gConfiguredColorSpace = 0;
bool gCapability = false;

// Returning false reports that no setting is available, and *out is then left untouched.
bool FakePlayerSettings(int* out)
{
    if (!gPlayerSettingsLoaded)
        return false;
    *out = gConfiguredColorSpace;
    return true;
}
bool FakeCapability() { return gCapability; }

// The checks depend on their order: each step changes one condition. The answer is -1 until
// settings can be read, then 1 only for linear with the capability reported, and otherwise 0.
TEST(ColorSpace, ActiveColorSpaceFollowsSettingsAndCapability)
{
    gPlayerSettingsLoaded = false;
    gCapability = false;
    EXPECT_EQ(GetActiveColorSpace(), -1); // nothing installed yet

    SetPlayerSettingsColorSpaceFunc(FakePlayerSettings);
    gConfiguredColorSpace = kColorSpaceLinear;
    EXPECT_EQ(GetActiveColorSpace(), -1); // settings not loaded
    gPlayerSettingsLoaded = true;
    EXPECT_EQ(GetActiveColorSpace(), 0);  // no device flag yet

    SetColorSpaceCapabilityFunc(FakeCapability);
    // The function is installed but reports false, so linear still falls back to 0.
    EXPECT_EQ(GetActiveColorSpace(), 0);
    gCapability = true;
    EXPECT_EQ(GetActiveColorSpace(), 1);
    gConfiguredColorSpace = kColorSpaceGamma;
    EXPECT_EQ(GetActiveColorSpace(), 0);

    // The hooks outlive the test, so they are removed; the last check shows that this restores the
    // initial answer.
    SetPlayerSettingsColorSpaceFunc(nullptr);
    SetColorSpaceCapabilityFunc(nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
}
} // namespace
