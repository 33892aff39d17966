// How the managed engine API reaches the engine: one cell per internal-call name shared by
// every call site, resolution with the text before "(" as fallback, and every name the API
// uses registered by the engine's bindings.

#include "bindings/engine/EngineBindings.h"
#include "managed/engine/InternalCall.h"
#include "platform/runtime/InternalCalls.h"
#include "platform/runtime/ManagedException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{
int32_t First()
{
    return 1;
}
int32_t Second()
{
    return 2;
}
using Fn = int32_t (*)();

int32_t CallSiteA()
{
    return ZZ_ENGINE_CALL(Fn, "CellTests.Area::Shared()")();
}
int32_t CallSiteB()
{
    return ZZ_ENGINE_CALL(Fn, "CellTests.Area::Shared()")();
}

TEST(InternalCallCellTest, CallSitesOfOneNameShareOneCellFilledOnFirstUse)
{
    EXPECT_EQ(nullptr, ZozezEngine::detail::InternalCallCell<"CellTests.Area::Shared()">::Peek());
    Managed::RegisterInternalCall("CellTests.Area::Shared", &First);
    EXPECT_EQ(1, CallSiteA());
    // A later registration does not reach a filled cell, whichever call site uses it.
    Managed::RegisterInternalCall("CellTests.Area::Shared", &Second);
    EXPECT_EQ(1, CallSiteB());
    EXPECT_EQ(reinterpret_cast<void*>(&First),
              ZozezEngine::detail::InternalCallCell<"CellTests.Area::Shared()">::Peek());
}

TEST(InternalCallCellTest, MissingNameRaisesAndLeavesTheCellEmpty)
{
    bool raised = false;
    try
    {
        ZZ_ENGINE_CALL(Fn, "CellTests.Area::Missing()")();
    }
    catch (const Managed::ManagedException&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    EXPECT_EQ(nullptr, ZozezEngine::detail::InternalCallCell<"CellTests.Area::Missing()">::Peek());
}

// The names the managed sources resolve, joined across adjacent string literals.
std::set<std::string> NamesUsedBySources()
{
    std::set<std::string> names;
    const std::regex call(R"re(ZZ_ENGINE_CALL\(\s*\w+,\s*((?:"[^"]*"\s*)+)\))re");
    const std::regex piece(R"re("([^"]*)")re");
    for (const auto& entry : std::filesystem::directory_iterator(ZZ_MANAGED_ENGINE_SOURCE_DIR))
    {
        if (entry.path().extension() != ".cpp")
            continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const std::string source = text.str();
        for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator(); ++it)
        {
            std::string name;
            const std::string literals = (*it)[1];
            for (auto p = std::sregex_iterator(literals.begin(), literals.end(), piece); p != std::sregex_iterator(); ++p)
                name += (*p)[1];
            names.insert(name);
        }
    }
    return names;
}

TEST(InternalCallCellTest, EveryNameTheApiUsesIsRegistered)
{
    RegisterAllInternalCalls();
    const std::set<std::string> names = NamesUsedBySources();
    ASSERT_GT(names.size(), 150U);
    for (const std::string& name : names)
        EXPECT_NE(nullptr, Managed::ResolveInternalCall(name.c_str())) << name;
}
} // namespace
