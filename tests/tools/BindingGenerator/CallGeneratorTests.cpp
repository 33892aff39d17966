// The internal-call generator on small tables: a faulty row stops it with the file and line, a
// body whose signature differs from its row and a call site that disagrees with the generated
// declaration fail to compile, and a managed call site naming a call by hand fails the check.

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// Keeps the run's status and output together with the folder it worked in, because later steps
// compile against the files under folder/out and read them back.
struct CallTableRun
{
    ProgramRun run;
    std::string folder;
};

// Writes the table as Test.calls in a test folder and passes the generator that file and an out
// path. The status is left to the caller: faulty tables expect 1, the compile tables 0. The name
// Test.calls is part of the messages the first test looks for.
CallTableRun GenerateCalls(const std::string& table)
{
    const std::string folder = MakeTestTempDir("callgen");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the generator reads it. A named stream could still hold the text in its buffer.
    std::ofstream(folder + "/Test.calls") << table;
    return {
        RunProgram(ZZ_PYTHON3, std::string("'") + ZZ_CALLGEN + "' '" + folder + "/Test.calls' '" + folder + "/out'"),
        folder};
}

// A file that cannot be opened yields an empty string, so its absence shows up as a failed search
// in the caller and not as an error here.
std::string ReadGenerated(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Compiles source against the tree and the generated folder (syntax and templates only).
ProgramRun CompileAgainstTable(const CallTableRun& generated, const std::string& source)
{
    // Each call overwrites the same Probe.cpp, so compiles that share one CallTableRun have to run
    // one after another.
    const std::string path = generated.folder + "/Probe.cpp";
    std::ofstream(path) << source;
    // With -fsyntax-only nothing is linked, so a probe may call functions that are only declared.
    // The tree comes before the generated folder in the search order: a file at the same relative
    // path in the tree would be taken first.
    return RunProgram(ZZ_CXX, std::string("-std=c++20 -fsyntax-only -Werror -I'") + ZZ_ROOT_DIR + "' -I'" +
                                  generated.folder + "/out' '" + path + "'");
}

TEST(CallGeneratorTest, FaultyRowsStopWithTheirLine)
{
    struct Case
    {
        const char* what;
        const char* table;
        const char* message;
    };
    const Case cases[] = {
        {"registered twice", "area A\nclass T.C\n  static int f() = 1\n  static int f() = 2\n",
         "Test.calls:4: T.C::f is registered twice (first at"},
        {"neither forwarder nor body", "area A\nclass T.C\n  static int f()\n", "Test.calls:3: a call either forwards"},
        {"unknown row", "area A\nclass T.C\nfunction f\n", "Test.calls:3: unknown row"},
        {"class outside an area", "class T.C\n  static int f() = 1\n", "Test.calls:1: class outside an area"},
        {"call outside a class", "area A\n  static int f() = 1\n", "Test.calls:2: call outside a class"},
        {"optional number", "area A\nclass T.C\n  static void f(int? n) = {}\n",
         "Test.calls:3: only a class reference is optional"},
        {"string by reference", "area A\nclass T.C\n  static void f(out string s) = {}\n",
         "Test.calls:3: only structures and numbers pass by reference"},
        {"structure without a native form", "value V\narea A\nclass T.C\n  static void f(ref V v) = {}\n",
         "Test.calls:4: V has no native type"},
        {"forwarder that leaves its result unwritten", "area A\nclass T.C\n  static void f(out int n) = g()\n",
         "Test.calls:3: the forwarder does not write n"},
        {"a do-nothing call with a result", "area A\nclass T.C\n  static int f() = {}\n",
         "Test.calls:3: a call that does nothing returns nothing"},
        {"two parameters of one name", "area A\nclass T.C\n  static void f(int a, float a) = {}\n",
         "Test.calls:3: a parameter name is used twice"},
    };
    for (const Case& c : cases)
    {
        const CallTableRun generated = GenerateCalls(c.table);
        // Python also exits with 1 on an uncaught exception, so the status alone does not show
        // that the row was reported. The message check below does.
        EXPECT_EQ(generated.run.status, 1) << c.what;
        EXPECT_NE(generated.run.output.find(c.message), std::string::npos) << c.what << ": " << generated.run.output;
    }
}

// One table for the compile cases: a hand-written body, a forwarder and a structure by address.
constexpr const char* kProbeTable =
    "value Vector3 native=Vector3f\n"
    "area Probe\n"
    "include \"Runtime/Math/Vector3.h\"\n"
    "class Tests.Probe\n"
    "  method int Count(int limit) by Probe_Count\n"
    "  static float Twice(float value) = value * 2.0F\n"
    "  static void INTERNAL_CALL_Half(ref Vector3 value, out Vector3 half) = half = value * 0.5F\n";

// The body goes ahead of ProbeCalls.inc so that Probe_Count is already declared when the generated
// code refers to it.
std::string NativeSource(const char* body)
{
    return std::string("#include \"bindings/engine/BindingConventions.h\"\nnamespace\n{\n") + body +
           "\n} // namespace\n#include \"bindings/engine/ProbeCalls.inc\"\n";
}

// Wraps the statement in a function whose parameter gives it a Vector3 pointer to pass. The cast
// to void marks that parameter as used for statements that ignore it, such as the Probe_Thrice
// one.
std::string ManagedSource(const char* statement)
{
    return std::string("#include \"managed/engine/calls/ProbeCalls.h\"\n#include \"managed/engine/Vector3.h\"\n"
                       "void Use(ZozezEngine::Vector3* vector)\n{\n    (void)vector;\n    ") +
           statement + "\n}\n";
}

TEST(CallGeneratorTest, TheBuildFailsWhereABodyOrACallSiteDisagreesWithTheTable)
{
    const CallTableRun generated = GenerateCalls(kProbeTable);
    // Every case below compiles against this one output, so a failed run stops the test here.
    ASSERT_EQ(generated.run.status, 0) << generated.run.output;
    struct Case
    {
        const char* what;
        std::string source;
        bool compiles;
        const char* message;
    };
    // The accepted cases show that the wrapper sources compile, so a rejection comes from the part
    // that varies. A float parameter would take an int by implicit conversion, so a plain call to
    // that body would compile; the case expects the signatures themselves to be compared.
    const Case cases[] = {
        {"a body with the row's signature",
         NativeSource("int32_t Probe_Count(ScriptingObjectPtr, int32_t limit)\n{\n"
                      "    return limit;\n}"),
         true, ""},
        {"a body taking a float where the row says int",
         NativeSource("int32_t Probe_Count(ScriptingObjectPtr, float limit)\n{\n    return int32_t(limit);\n}"), false,
         "Tests.Probe::Count: Probe_Count does not have the signature of bindings/Engine.calls"},
        {"a body forgetting the object an instance call receives",
         NativeSource("int32_t Probe_Count(int32_t limit)\n{\n    return limit;\n}"), false,
         "Tests.Probe::Count: Probe_Count does not have the signature of bindings/Engine.calls"},
        {"a managed call site as declared",
         ManagedSource("ZozezEngine::Calls::Probe_INTERNAL_CALL_Half(vector, vector);"), true, ""},
        {"a managed call site passing a number for a structure",
         ManagedSource("ZozezEngine::Calls::Probe_INTERNAL_CALL_Half(vector, 0.5F);"), false,
         "Probe_INTERNAL_CALL_Half"},
        {"a managed call site naming a call the table lacks", ManagedSource("ZozezEngine::Calls::Probe_Thrice(1.0F);"),
         false, "Probe_Thrice"},
    };
    for (const Case& c : cases)
    {
        const ProgramRun run = CompileAgainstTable(generated, c.source);
        EXPECT_EQ(run.status == 0, c.compiles) << c.what << ": " << run.output;
        // For a rejected case this ties the failure to the intended cause, since a header that is
        // not found would also give a non-zero status.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << ": " << run.output;
    }
    // A structure whose two sides differ in layout.
    const CallTableRun layouts = GenerateCalls("value Vector3 native=Vector2f header=\"managed/engine/Vector3.h\" "
                                               "nativeheader=\"Runtime/Math/Vector2.h\"\n");
    // The generator is expected to accept this table; the mismatch comes out only when the layout
    // source is compiled below.
    ASSERT_EQ(layouts.run.status, 0) << layouts.run.output;
    const ProgramRun layout = CompileAgainstTable(layouts, "#include \"bindings/engine/EngineCallLayouts.cpp\"\n");
    EXPECT_NE(layout.status, 0);
    EXPECT_NE(layout.output.find("Vector3: the managed and the native structure differ in layout"), std::string::npos)
        << layout.output;

    // The managed side resolves each call by its full name with the parameter types.
    const std::string calls = generated.folder + "/out/managed/engine/calls/EngineCalls";
    // The definitions are searched as one text, so the checks do not depend on which of the three
    // files holds a call.
    const std::string definitions =
        ReadGenerated(calls + ".cpp") + ReadGenerated(calls + "1.cpp") + ReadGenerated(calls + "2.cpp");
    // The escaped quotes belong to the search, so the whole literal has to match. Both ref and out
    // parameters appear as a type followed by an ampersand.
    EXPECT_NE(definitions.find("\"Tests.Probe::INTERNAL_CALL_Half(ZozezEngine.Vector3&,ZozezEngine.Vector3&)\""),
              std::string::npos)
        << definitions;
    // The row's int becomes System.Int32, and the object an instance call receives is not in the
    // parameter list.
    EXPECT_NE(definitions.find("\"Tests.Probe::Count(System.Int32)\""), std::string::npos) << definitions;
}

TEST(CallGeneratorTest, AManagedCallSiteNamingACallByHandFailsTheCheck)
{
    const struct
    {
        const char* source;
        const char* fault; // null: the check passes
    } cases[] = {
        {"float F()\n{\n    return Calls::Time_get_time();\n}\n", nullptr},
        // The runtime's own calls are not the table's.
        {"const char* kFrame = \"System.Diagnostics.StackTrace::INTERNAL_GetFrame\";\n", nullptr},
        {"// \"ZozezEngine.Time::get_time()\" resolves once\n", nullptr},
        {"float F()\n{\n    using Fn = float (*)();\n    return ZZ_ENGINE_CALL(Fn, \"ZozezEngine.Time::get_time()\")();\n}\n",
         "ByHand.cpp:4: a call site names an internal call by hand"},
        {"void Finalize(Object* o)\n{\n    auto f = Managed::ResolveInternalCall(\"ZozezEngine.Ping::DestroyPing()\");\n}\n",
         "ByHand.cpp:3: a call site names an internal call by hand"},
    };
    for (const auto& c : cases)
    {
        const std::string folder = MakeTestTempDir("callsites");
        std::ofstream(folder + "/ByHand.cpp") << c.source;
        const std::string check =
            std::string("'") + ZZ_CALLGEN + "' --check-sites '" + folder + "/stamp' '" + folder + "'";
        const ProgramRun run = RunProgram(ZZ_PYTHON3, check);
        // A null fault must not reach the search below, which would read it as a C string.
        if (c.fault == nullptr)
        {
            EXPECT_EQ(run.status, 0) << c.source << run.output;
            continue;
        }
        EXPECT_EQ(run.status, 1) << c.source;
        EXPECT_NE(run.output.find(c.fault), std::string::npos) << run.output;
    }
}
} // namespace
