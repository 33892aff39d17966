// The binding generator on small descriptions: a malformed row stops it with the file and
// line, and a well-formed one gets its overloads, checks and directors written, shared out over
// the same source parts on every run.

#include "tests/support/ProgramRun.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
// What one run of the generator left behind: its exit status and printed output, and the temporary
// folder whose out subfolder holds the written files. The tests check the run first and read the
// files afterwards.
struct Generated
{
    ProgramRun run;
    std::string folder;
};

// Writes the description as Test.bindings into a fresh folder and runs the generator on it with
// Python. The file name is fixed because the expected messages quote it, as in Test.bindings:2.
// The exit status is handed back unchecked, since some tests want a refusal and others a success.
Generated Generate(const std::string& description)
{
    const std::string folder = MakeTestTempDir("bindgen");
    const std::string path = folder + "/Test.bindings";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file; a named one could still hold the text in its buffer when the generator starts.
    std::ofstream(path) << description;
    Generated generated{RunProgram(ZZ_PYTHON3, std::string("'") + ZZ_BINDGEN + "' '" + path + "' '" + folder + "/out'"),
                        folder};
    return generated;
}

// A file that cannot be opened reads as empty text. A check that some text is present then fails
// as it should, but a check that it is absent would pass, so absence checks belong next to a check
// that finds something in the same text.
std::string Read(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A large output's parts (stem.cpp, stem1.cpp, stem2.cpp) read as one text.
std::string ReadParts(const std::string& folder, const std::string& stem)
{
    return Read(folder + "/" + stem + ".cpp") + Read(folder + "/" + stem + "1.cpp") + Read(folder + "/" + stem + "2.cpp");
}

// Runs the generator once for each row of the table, each in its own folder, and expects a refusal
// with the right message. Lines count from 1, so a problem in the second row of a description is
// reported at Test.bindings:2.
TEST(BindingGeneratorTest, MalformedRowsStopWithTheirLine)
{
    struct Case
    {
        const char* what;
        const char* description;
        const char* message;
    };
    const Case cases[] = {
        {"unknown type", "class A native=a::A\n  method void f(text x)\n", "Test.bindings:2: unknown type 'text'"},
        {"hook outside a director", "class A native=a::A\n  hook h(bool b) as H callback=C\n",
         "Test.bindings:1: A has hooks but is no director"},
        {"derived-class query outside a director", "class A native=a::A derivedquery\n",
         "Test.bindings:1: A asks for derivedquery but is no director"},
        {"reconnect outside a director", "class A native=a::A reconnect\n",
         "Test.bindings:1: A asks for reconnect but is no plain director"},
        {"reconnect on a service", "class A native=a::A director service reconnect\n",
         "Test.bindings:1: A asks for reconnect but is no plain director"},
        {"handle to no hook", "class A native=a::A director\n  method void f(handle<h> c)\n",
         "Test.bindings:2: A has no hook h"},
        {"default before a required one", "class A native=a::A\n  static void f(int a = 1, int b)\n",
         "Test.bindings:2: a parameter without default follows a defaulted one"},
        {"unknown class", "class A native=a::A\n  static void f(ref<B> b)\n", "Test.bindings:2: unknown class B"},
        {"twice", "class A native=a::A\nclass A native=a::B\n", "Test.bindings:2: A is described twice"},
        {"member outside a class", "  delete\n", "Test.bindings:1: member outside a class"},
        {"bad container", "vector V list std::string\n", "Test.bindings:1: vector rows are"},
        {"map of enumeration keys and values", "map M enum enum a::E\n",
         "Test.bindings:1: a map of enum values is 'map <Name> text enum <type>'"},
        {"map of enumeration values without their type", "map M text enum\n",
         "Test.bindings:1: a map of enum values is"},
        {"map of an undescribed record", "map M text record R\n", "Test.bindings:1: unknown value class R"},
        {"handle to another class's missing hook", "class A native=a::A director\n  method void f(handle<A.g> c)\n",
         "Test.bindings:2: A has no hook A.g"},
        {"base that is not described", "class A native=a::A base=Z\n", "Test.bindings:1: A derives from unknown class Z"},
        {"constant of another kind", "constant float PI = 3\n", "Test.bindings:1: constant rows are"},
        {"field without a name", "class A native=a::A\n  field int\n", "Test.bindings:2: bad field row"},
        {"C-callable name of no entry point", "class A native=a::A\n  new ()\ncname A_g = B_g\n",
         "Test.bindings:3: no entry point CSharp_A_g"},
        {"two entry points under one C-callable name",
         "class A native=a::A\n  static void f()\n  static void g()\ncname A_f = A_g\n", "Bml_A_g stands for both"},
        {"one invoke name for two hooks of one shape",
         "class A native=a::A director\n  hook f(int a) as F callback=C invoke=invokeInt\n"
         "  hook g(int b) as G callback=D invoke=invokeInt\n",
         "Test.bindings:3: A has the invoke name invokeInt twice"},
    };
    for (const Case& c : cases)
    {
        const Generated generated = Generate(c.description);
        // An uncaught Python exception also ends with status 1, so the status alone does not prove
        // a proper refusal; the message check below does.
        EXPECT_EQ(generated.run.status, 1) << c.what;
        EXPECT_NE(generated.run.output.find(c.message), std::string::npos) << c.what << ": " << generated.run.output;
    }
}

TEST(BindingGeneratorTest, RowsBecomeEntryPointsWithOverloadsChecksAndDirectors)
{
    // R can be made without arguments and Q cannot, which decides further down which null cases
    // get written. The two defaults of f make three overloads: SWIG_0 takes all four parameters,
    // SWIG_1 leaves out tag, and SWIG_2 leaves out count and tag.
    const Generated generated = Generate("class R native=a::R nulltext=\"a::R const & type is null\"\n"
                                         "  new ()\n"
                                         "  delete\n"
                                         "class Q native=a::Q\n"
                                         "  new (string name)\n"
                                         "class A native=a::A director\n"
                                         "  method void f(string name, ref<R> record, int count = 3, string tag = \"t\")\n"
                                         "  method void g(handle<h> done)\n"
                                         "  method void m(ref<Q> q, string s)\n"
                                         "  static void k(string a, int b = 2)\n"
                                         "  hook h(bool ok, string why) as Done callback=DoneCallback\n");
    ASSERT_EQ(generated.run.status, 0) << generated.run.output;
    const std::string header = Read(generated.folder + "/out/BmlEntryPoints.h");
    for (const char* declaration :
         {"void CSharp_A_f__SWIG_0(void* jself, const char* arg_name, void* arg_record, int32_t arg_count, const char* arg_tag);",
          "void CSharp_A_f__SWIG_1(void* jself, const char* arg_name, void* arg_record, int32_t arg_count);",
          "void CSharp_A_f__SWIG_2(void* jself, const char* arg_name, void* arg_record);",
          "void CSharp_A_h(void* jself, intptr_t handle, uint32_t arg_ok, const char* arg_why);",
          "void CSharp_A_hSwigExplicitA(void* jself, intptr_t handle, uint32_t arg_ok, const char* arg_why);",
          "void CSharp_A_director_connect(void* self, void* hook0);", "void* CSharp_new_R();"})
        EXPECT_NE(header.find(declaration), std::string::npos) << declaration;
    EXPECT_EQ(header.find("CSharp_A_f("), std::string::npos);

    const std::string source = ReadParts(generated.folder + "/out", "BmlEntryPoints");
    // Both searches start at the shortest overload, so they find the checks that follow its name
    // and not those written before it.
    const size_t name = source.find("Swig::NullString();", source.find("CSharp_A_f__SWIG_2"));
    const size_t record = source.find("Swig::NullArgument(\"a::R const & type is null\");", source.find("CSharp_A_f__SWIG_2"));
    ASSERT_NE(record, std::string::npos);
    // A missing text check would leave name at npos, the greatest size_t, so this comparison also
    // fails when the check is not there at all.
    EXPECT_LT(name, record) << "arguments are checked in their order";
    // SWIG_2 gets no tag from its caller, so its body has to make the declared default itself
    // before it can call the native method.
    EXPECT_NE(source.find("const std::string tag(\"t\");", source.find("CSharp_A_f__SWIG_2")), std::string::npos);

    const std::string directors = Read(generated.folder + "/out/BmlDirectors.h");
    // The handle is typed as the callback it stands for.
    EXPECT_NE(directors.find("void h(std::function<void(bool, const std::string&)>* handle, bool ok, "
                             "const std::string& why) override"),
              std::string::npos);
    EXPECT_NE(directors.find("a::A::h(handle, ok, why);"), std::string::npos) << "an unconnected hook runs the SDK's own";

    // A constructor that can fail owns its pointer before the pending test, so an object made
    // before an earlier failure surfaces there still has a proxy to release it.
    const std::string proxies = ReadParts(generated.folder + "/out", "BmlProxies");
    // The search spans the whole sequence, line breaks and indentation included, so it checks the
    // order of wrapping and testing and not just that both occur.
    EXPECT_NE(proxies.find("void* cPtr = BmlPINVOKE::new_Q(name);\n    Q* self = Wrap(cPtr, true);\n"
                           "    Bml::SWIGPendingException::ThrowIfPending();\n    return self;"),
              std::string::npos);
    EXPECT_NE(proxies.find("void* cPtr = BmlPINVOKE::new_R();\n    return Wrap(cPtr, true);"), std::string::npos)
        << "one that cannot fail does not test";

    const std::string tests = Read(generated.folder + "/out/BmlRowTests.cpp");
    // The number is the position of the null argument, counted with jself as 0: name is 1, record
    // 2, count 3 and tag 4. This is therefore the case of a null record. A constructor has no
    // jself, so the name of new_Q is argument 0 below.
    EXPECT_NE(tests.find("{\"CSharp_A_f__SWIG_2\", 2, "), std::string::npos);
    // A null argument after a reference: the reference is a new record, deleted after the call,
    // and every text and reference after the null one is null too.
    EXPECT_NE(tests.find("{\"CSharp_A_f__SWIG_0\", 1, [] { Bml::BmlPINVOKE::A_f__SWIG_0(nullptr, nullptr, nullptr, "
                         "int32_t{}, nullptr); return true; }"),
              std::string::npos);
    EXPECT_NE(tests.find("{\"CSharp_A_f__SWIG_0\", 4, [] { void* a2 = Bml::BmlPINVOKE::new_R(); "
                         "Bml::BmlPINVOKE::A_f__SWIG_0(nullptr, S(\"x\"), a2, int32_t{}, nullptr); "
                         "Bml::BmlPINVOKE::delete_R(a2); return true; }"),
              std::string::npos);
    // A refused call with an answer must answer zero.
    EXPECT_NE(tests.find("{\"CSharp_new_Q\", 0, [] { const auto answer = Bml::BmlPINVOKE::new_Q(nullptr); "
                         "return answer == decltype(answer){}; }"),
              std::string::npos);
    EXPECT_NE(tests.find("EXPECT_TRUE(c.call())"), std::string::npos);
    // A reference to a record that cannot be made without arguments leaves the later case out.
    EXPECT_NE(tests.find("{\"CSharp_A_m\", 1, "), std::string::npos);
    // For m, q is argument 1 and s argument 2. Reaching a null s takes a real Q, whose one
    // constructor needs a name, so only the case with the null q is written.
    EXPECT_EQ(tests.find("{\"CSharp_A_m\", 2, "), std::string::npos);
    // Defaults are probed where every argument is a text or a number.
    EXPECT_NE(tests.find("Probe_CSharp_A_k__SWIG_1(const char* arg_a)"), std::string::npos);
    EXPECT_NE(tests.find("ProbeText(std::string(\"a-0\")), ProbeText(2)"), std::string::npos);
    EXPECT_EQ(tests.find("A_fOverloadsPassTheDeclaredDefaults"), std::string::npos);
}

// A director's public constructor connects it through the internal constructor alone; only a
// reconnect row connects it once more after that.
TEST(BindingGeneratorTest, ADirectorsConstructorConnectsOnceUnlessItsRowReconnects)
{
    // Apart from their names the two classes differ only in the reconnect mark, so a difference in
    // the counts below comes from that mark alone.
    const Generated generated = Generate("class D native=a::D director\n"
                                         "  new (int n)\n"
                                         "  hook h(bool ok) as Done callback=DoneCallback\n"
                                         "class E native=a::E director reconnect\n"
                                         "  new (int n)\n"
                                         "  hook h(bool ok) as Done callback=DoneCallback\n");
    ASSERT_EQ(generated.run.status, 0) << generated.run.output;
    const std::string proxies = ReadParts(generated.folder + "/out", "BmlProxies");
    // Counts the calls that connect the director inside one generated function. The head includes
    // the opening brace, so it matches the definition and not a declaration or a call.
    const auto connections = [&](const std::string& head)
    {
        const size_t begin = proxies.find(head);
        // ASSERT_NE returns without a value and so cannot stand in a lambda that returns a count.
        // When the head is missing, substr below throws for a start beyond the text, and the test
        // fails there too.
        EXPECT_NE(begin, std::string::npos) << head;
        // The generated functions close with a brace in the first column while inner blocks are
        // indented, so the first such brace after the head ends the body.
        const std::string body = proxies.substr(begin, proxies.find("\n}\n", begin) - begin);
        int count = 0;
        for (size_t at = body.find("SwigDirectorConnect();"); at != std::string::npos;
             at = body.find("SwigDirectorConnect();", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(connections("D* D::Wrap(void* cPtr, bool cMemoryOwn)\n{"), 1);
    EXPECT_EQ(connections("D* D::New(int32_t n)\n{"), 0) << "the internal constructor has connected";
    EXPECT_EQ(connections("E* E::Wrap(void* cPtr, bool cMemoryOwn)\n{"), 1);
    EXPECT_EQ(connections("E* E::New(int32_t n)\n{"), 1);
}

TEST(BindingGeneratorTest, EachRunWritesTheSameSourcePartsEachWithItsShare)
{
    std::string description = "class R native=a::R\n  new ()\n  delete\n";
    // Each method has one defaulted parameter and so two entry points, 60 in all, enough for each
    // of the three parts to get some. For i = 7 the row is static int f7(string text, int value =
    // 7).
    for (int i = 0; i < 30; ++i)
        description += "  static int f" + std::to_string(i) + "(string text, int value = " + std::to_string(i) + ")\n";
    const Generated first = Generate(description);
    // The second run has a folder of its own, so a folder path that found its way into an output
    // would show as a difference as well.
    const Generated second = Generate(description);
    ASSERT_EQ(first.run.status, 0) << first.run.output;
    ASSERT_EQ(second.run.status, 0) << second.run.output;
    for (const char* stem : {"BmlEntryPoints", "BmlProxies"})
        for (const char* part : {"", "1", "2"})
        {
            const std::string name = std::string("/out/") + stem + part + ".cpp";
            const std::string text = Read(first.folder + name);
            // Two missing files would both read as empty and compare equal; the search for R_f
            // that follows rules that out.
            EXPECT_EQ(text, Read(second.folder + name)) << name;
            EXPECT_NE(text.find("R_f"), std::string::npos) << name << " has no share of the entry points";
        }
    // Every entry point is defined in exactly one part.
    const std::string all = ReadParts(first.folder + "/out", "BmlEntryPoints");
    // With the return type and bracket included this matches the definition rather than a place
    // that only names the entry point. The search that starts one character further on then has to
    // come back empty.
    const size_t definition = all.find("int32_t CSharp_R_f7__SWIG_0(");
    ASSERT_NE(definition, std::string::npos);
    EXPECT_EQ(all.find("int32_t CSharp_R_f7__SWIG_0(", definition + 1), std::string::npos);
}

TEST(BindingGeneratorTest, EnumerationRowsMirrorTheNativeOnesAndNestTheirTypes)
{
    // Other mirrors an enumerator of another name, a::A::Second. The three hooks of S take the
    // enumeration plainly, inside a record named by as, and as a record reference, and T has a
    // method whose handle belongs to a hook of S, the class derived from it.
    const Generated generated = Generate("enum A_Kind native=a::A::Kind\n"
                                         "  Plain = 0\n"
                                         "  Other = 2 as a::A::Second\n"
                                         "class T native=a::T\n"
                                         "  method void get(handle<S.done> callback)\n"
                                         "class P native=a::P\n"
                                         "class S native=a::S director service base=T\n"
                                         "  hook done(enum<a::A::Kind> kind) as Done callback=DoneCallback\n"
                                         "  hook boxed(enum<a::A::Kind> kind as \"const a::Box &\") as Boxed callback=BoxedCallback\n"
                                         "  hook sent(ref<P> p as \"a::P &\") as Sent callback=SentCallback\n");
    ASSERT_EQ(generated.run.status, 0) << generated.run.output;
    // The native side checks each member against the enumerator it mirrors.
    const std::string source = ReadParts(generated.folder + "/out", "BmlEntryPoints");
    // Without an as the enumerator is looked up by the member's own name in the scope that holds
    // the enumeration, here a::A. A native value that moves away from the row's number then stops
    // the build.
    EXPECT_NE(source.find("static_assert(static_cast<int64_t>(a::A::Plain) == 0"), std::string::npos);
    EXPECT_NE(source.find("static_assert(static_cast<int64_t>(a::A::Second) == 2"), std::string::npos);
    // Hooks take the enumeration itself and hand its 32-bit value on; one carried in a record
    // gets a record holding the value and hands on its code; a record named as a plain
    // reference is taken by plain reference.
    const std::string directors = Read(generated.folder + "/out/BmlDirectors.h");
    EXPECT_NE(directors.find("void done(std::function<void(a::A::Kind)>* handle, a::A::Kind kind) override"),
              std::string::npos);
    EXPECT_NE(directors.find("hook(reinterpret_cast<intptr_t>(handle), static_cast<int32_t>(kind));"), std::string::npos);
    EXPECT_NE(directors.find("void boxed(std::function<void(const a::Box&)>* handle, const a::Box& kind) override"),
              std::string::npos);
    EXPECT_NE(directors.find("hook(reinterpret_cast<intptr_t>(handle), kind.code);"), std::string::npos);
    EXPECT_NE(source.find("a::Box{static_cast<int32_t>(kind)}"), std::string::npos);
    EXPECT_NE(directors.find("void sent(std::function<void(a::P&)>* handle, a::P& p) override"), std::string::npos);

    const std::string header = Read(generated.folder + "/out/BmlProxies.h");
    EXPECT_NE(header.find("enum class A_Kind : int32_t\n{\n    Plain = 0,\n    Other = 2,\n};"), std::string::npos);
    EXPECT_NE(header.find("CreateEnumClass(\n        \"A/Kind\""), std::string::npos) << "nested in A";
    // The callback type is nested in the module's class and takes the enumeration.
    EXPECT_NE(header.find("ZZ_BML_NESTED_CLASS(S_DoneCallback, System::MulticastDelegate, \"T/DoneCallback\");"),
              std::string::npos);
    EXPECT_NE(header.find("    void Invoke(A_Kind a0);"), std::string::npos);
    const std::string proxies = ReadParts(generated.folder + "/out", "BmlProxies");
    EXPECT_NE(proxies.find("Managed::RegisterEnum<A_Kind>(image, {{\"Plain\", 0}, {\"Other\", 2}});"), std::string::npos);
    EXPECT_NE(proxies.find("static_cast<A_Kind>(a1)"), std::string::npos) << "the director's integer becomes the enumeration";

    const Generated bad = Generate("enum E native=a::E\n  Plain\n");
    EXPECT_EQ(bad.run.status, 1);
    EXPECT_NE(bad.run.output.find("Test.bindings:2: enum members are"), std::string::npos) << bad.run.output;
}

TEST(BindingGeneratorTest, ConstantsServicesAndDelegateRowsBecomeTheirMembers)
{
    // NAME and LATER are both texts, one from a literal and one from a call, and CODE is a number.
    // S is the only service; it derives from T, whose method get takes the callback of S. M
    // returns one pointer to a service and one to an ordinary class.
    const Generated generated = Generate("constant string NAME = \"n\"\n"
                                         "constant int CODE = -7\n"
                                         "constant string LATER = a::later()\n"
                                         "class R native=a::R\n"
                                         "  delete\n"
                                         "delegate RCallback(ref<R> record)\n"
                                         "class T native=a::T\n"
                                         "  method void get(handle<S.done> callback)\n"
                                         "class S native=a::S director service base=T\n"
                                         "  hook done(int code) as Done callback=DoneCallback\n"
                                         "class M native=a::M\n"
                                         "  method ptr<S> find(string name) as Find\n"
                                         "  method ptr<R> lend(string name) as Lend\n");
    ASSERT_EQ(generated.run.status, 0) << generated.run.output;
    const std::string header = Read(generated.folder + "/out/BmlEntryPoints.h");
    for (const char* declaration : {"char* CSharp_NAME_get();", "int32_t CSharp_CODE_get();",
                                    "void* CSharp_S_SWIGUpcast(void* jself);", "void* CSharp_S_retain(void* jself);",
                                    "void CSharp_S_release(void* jself);"})
        EXPECT_NE(header.find(declaration), std::string::npos) << declaration;
    EXPECT_EQ(header.find("CSharp_T_retain"), std::string::npos) << "only service rows are use-counted";

    const std::string source = ReadParts(generated.folder + "/out", "BmlEntryPoints");
    // Text constants are objects built at start-up in the table's order, before any entry point
    // runs; their getters hand those out.
    const std::string first = Read(generated.folder + "/out/BmlEntryPoints.cpp");
    // The positions are compared within the first part alone: C++ runs the initialisers of one
    // source file in their order of definition, so NAME exists before the call that makes LATER.
    const size_t name = first.find("inline const std::string NAME = \"n\";");
    ASSERT_NE(name, std::string::npos);
    EXPECT_LT(name, first.find("inline const std::string LATER = a::later();"));
    // This also catches a missing LATER. The check before it would pass with npos on its right
    // side, but here npos would stand on the left, and it is less than no position.
    EXPECT_LT(first.find("inline const std::string LATER"), first.find("extern \"C\""));
    EXPECT_NE(source.find("return Swig::StringResult(Swig::ModuleText::LATER);"), std::string::npos);
    EXPECT_EQ(source.find("return Swig::StringResult(a::later());"), std::string::npos) << "not made anew on each call";
    // get belongs to T while the hook belongs to S, so the lambda keeps the pointer already cast
    // down to a::S and calls done on that, with the handle it was made with.
    EXPECT_NE(source.find("[target = static_cast<a::S*>(self), callback_handle](int a0) { return target->done("),
              std::string::npos)
        << "a callback of the object binds the hook of the service containing it";
    // The cast down to a::S is valid only when self really is the T part of an S, and a plain T
    // can reach this entry point too, so the cast depends on this test.
    EXPECT_NE(source.find("if (!Swig::IsServicePart(self))"), std::string::npos)
        << "only an object inside a service director has its hook bound";

    const std::string proxies = ReadParts(generated.folder + "/out", "BmlProxies");
    EXPECT_NE(proxies.find("\"Cannot marshal type 'Bml.R'.\""), std::string::npos);
    // The proxy keeps a pointer for each level of the class: the T part gets the upcast address,
    // because a base can lie at another address than the whole object and T's entry points expect
    // a T.
    EXPECT_NE(proxies.find("self->T::swigCPtr = BmlPINVOKE::S_SWIGUpcast(cPtr);"), std::string::npos);
    EXPECT_NE(proxies.find("    CODE = BmlPINVOKE::CODE_get();"), std::string::npos) << "numbers are read once";
    // A service object is made only after the call's test: making one connects and retains it.
    EXPECT_NE(proxies.find("    void* raw = BmlPINVOKE::M_find(swigCPtr, name);\n"
                           "    Bml::SWIGPendingException::ThrowIfPending();\n"
                           "    return Bml::detail::WrapBorrowed<S>(raw);"),
              std::string::npos);
    EXPECT_NE(proxies.find("    auto result = Bml::detail::WrapBorrowed<R>(BmlPINVOKE::M_lend(swigCPtr, name));\n"
                           "    Bml::SWIGPendingException::ThrowIfPending();"),
              std::string::npos)
        << "any other proxy is made from the pointer before the test";
    // A callback parameter takes the callback type of the hook it binds.
    EXPECT_NE(Read(generated.folder + "/out/BmlProxies.h").find("    void get(S_DoneCallback* callback);"), std::string::npos);
}

TEST(BindingGeneratorTest, OrderRowsPlaceEntryPointsAndTheConversionsCloseTheList)
{
    // K_get goes behind the last entry point of A, which is delete_A, and L_get goes in front of
    // the first of C, which is its release. The row order last names only C's conversion, so it
    // opens the closing group and B's follows it.
    const Generated generated = Generate("constant int K = 1\n"
                                         "constant int L = 2\n"
                                         "class A native=a::A\n"
                                         "  delete\n"
                                         "class B native=a::B service base=A\n"
                                         "  delete\n"
                                         "class C native=a::C service base=A retain=none\n"
                                         "  delete\n"
                                         "order after A: K_get\n"
                                         "order before C: L_get\n"
                                         "order last: C_SWIGUpcast\n");
    ASSERT_EQ(generated.run.status, 0) << generated.run.output;
    const std::string header = Read(generated.folder + "/out/BmlEntryPoints.h");
    // A service class's use count comes before its other entry points.
    const std::string order[] = {"CSharp_delete_A(", "CSharp_K_get(", "CSharp_B_release(", "CSharp_B_retain(",
                                 "CSharp_delete_B(", "CSharp_L_get(", "CSharp_C_release(", "CSharp_C_retain(",
                                 "CSharp_delete_C(", "CSharp_C_SWIGUpcast(", "CSharp_B_SWIGUpcast("};
    // Each search starts at the previous hit, so a name that stands only earlier in the header
    // counts as missing. That turns a chain of searches into a check on the order.
    size_t at = 0;
    for (const std::string& name : order)
    {
        const size_t found = header.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " missing or out of order";
        at = found;
    }
    EXPECT_NE(header.find("void* CSharp_B_retain(void* jself);"), std::string::npos);
    EXPECT_NE(header.find("void CSharp_C_retain(void* jself);"), std::string::npos) << "retain=none answers nothing";
    // The C-callable layer follows the same order.
    EXPECT_LT(header.find("Bml_C_SWIGUpcast("), header.find("Bml_B_SWIGUpcast("));

    const Generated unknown = Generate("class A native=a::A\n  delete\norder after A: A_nope\n");
    EXPECT_EQ(unknown.run.status, 1);
    EXPECT_NE(unknown.run.output.find("Test.bindings:3: no entry point CSharp_A_nope"), std::string::npos)
        << unknown.run.output;
}

TEST(BindingGeneratorTest, EnumerationsNamedMembersLentFieldsAndNullTypes)
{
    // kind is stored in m_Kind, record is lent rather than copied, and code is called Status on
    // the managed side only. f and g take the same map M, but g gives its native type itself, so
    // their messages about null must differ.
    const Generated generated = Generate("class R native=a::R\n"
                                         "  new ()\n"
                                         "  delete\n"
                                         "map M text text typedef=a::Map\n"
                                         "class A native=a::A\n"
                                         "  field enum<a::Kind> kind = m_Kind\n"
                                         "  field ref<R> record\n"
                                         "  field int code as Status\n"
                                         "  method int shown() as Shown managed=bool\n"
                                         "  method void f(ref<M> values)\n"
                                         "  method void g(ref<M> values as \"a::Other &\")\n"
                                         "  manual bool Equals(System::Object* other);\n");
    ASSERT_EQ(generated.run.status, 0) << generated.run.output;
    const std::string source = ReadParts(generated.folder + "/out", "BmlEntryPoints");
    // The number is converted to the enumeration before it is stored, and back to a 32-bit number
    // when it is read, so the native field keeps its own type.
    EXPECT_NE(source.find("const auto value = static_cast<a::Kind>(arg_value);"), std::string::npos);
    EXPECT_NE(source.find("self->m_Kind = value;"), std::string::npos) << "the field's native member";
    EXPECT_NE(source.find("return static_cast<int32_t>(self->m_Kind);"), std::string::npos);
    // A record field is lent by address; its setter refuses null with the record's type.
    EXPECT_NE(source.find("static_cast<const void*>(&self->record)"), std::string::npos);
    // A type can be refused in more than one entry point, so the search starts at this setter's
    // name to find the message that follows it.
    EXPECT_NE(source.find("Swig::NullArgument(\"a::R const & type is null\");", source.find("CSharp_A_record_set")),
              std::string::npos);
    // Class members name the container's typedef, or the type their row gives.
    EXPECT_NE(source.find("Swig::NullArgument(\"a::Map const & type is null\");", source.find("CSharp_A_f")),
              std::string::npos);
    EXPECT_NE(source.find("Swig::NullArgument(\"a::Other & type is null\");", source.find("CSharp_A_g")),
              std::string::npos);
    // The container's own entry points keep its spelled type.
    EXPECT_NE(source.find("std::map< std::string,std::string,std::less< std::string > > const & type is null"),
              std::string::npos);

    const std::string proxies = Read(generated.folder + "/out/BmlProxies.h");
    EXPECT_NE(proxies.find("    bool Equals(System::Object* other);"), std::string::npos) << "a hand-written member";
    // Field properties are the field in upper camel case unless the row names them; the entry
    // points keep the native field's name.
    EXPECT_NE(proxies.find("int32_t get_Kind();"), std::string::npos);
    EXPECT_NE(proxies.find("R* get_Record();"), std::string::npos);
    EXPECT_NE(proxies.find("void set_Status(int32_t value);"), std::string::npos);
    EXPECT_NE(source.find("CSharp_A_code_get"), std::string::npos);
    EXPECT_EQ(proxies.find("get_kind"), std::string::npos);
    // An int answer handed out as bool: the entry point returns the int, its stub converts
    // (any non-zero value is true) and the member returns the stub's boolean.
    EXPECT_NE(proxies.find("    bool Shown();"), std::string::npos);
    EXPECT_NE(source.find("int32_t CSharp_A_shown(void* jself)"), std::string::npos);
    EXPECT_NE(proxies.find("static bool A_shown(void* jself);"), std::string::npos);
    const std::string bodies = ReadParts(generated.folder + "/out", "BmlProxies");
    const std::size_t stub = bodies.find("bool BmlPINVOKE::A_shown(void* jself)");
    ASSERT_NE(stub, std::string::npos);
    EXPECT_NE(bodies.find("return slot(jself) != 0;", stub), std::string::npos);
    // find runs to the end of the text, so the hit is compared with the stub's closing brace;
    // otherwise the same line in a later stub could stand in for this one.
    EXPECT_LT(bodies.find("return slot(jself) != 0;", stub), bodies.find("\n}\n", stub));
}

// A map of enumeration values holds the native enumeration, crosses as 32-bit numbers and is
// typed, on the managed side, as the enumeration's mirror where it has one.
TEST(BindingGeneratorTest, MapsOfEnumerationValuesHoldTheEnumerationAndShowItsMirror)
{
    // a::Level has a mirror, A_Level, and a::Plain has none. The two maps are otherwise alike, so
    // they show the type chosen in each case.
    const Generated generated = Generate("enum A_Level native=a::Level\n"
                                         "  Low = 0\n"
                                         "map L text enum a::Level\n"
                                         "map U text enum a::Plain\n");
    ASSERT_EQ(generated.run.status, 0) << generated.run.output;
    const std::string source = ReadParts(generated.folder + "/out", "BmlEntryPoints");
    EXPECT_NE(source.find("return new std::map<std::string,a::Level>();"), std::string::npos);
    // Values are cast at the edge of the entry point, to int32_t on the way out and to a::Level on
    // the way in, while the map keeps the enumeration itself.
    EXPECT_NE(source.find("return static_cast<int32_t>(Swig::MapOps<std::string, a::Level>::GetItem(self, key));"),
              std::string::npos);
    EXPECT_NE(source.find("const auto value = static_cast<a::Level>(arg_value);"), std::string::npos);
    EXPECT_NE(source.find("std::map< std::string,enum a::Level,std::less< std::string > > const & type is null"),
              std::string::npos);
    const std::string proxies = Read(generated.folder + "/out/BmlProxies.h");
    EXPECT_NE(proxies.find("IDictionary<System::String*, A_Level>"), std::string::npos);
    EXPECT_NE(proxies.find("IDictionary<System::String*, int32_t>"), std::string::npos) << "no mirror: the number";
    const std::string bodies = ReadParts(generated.folder + "/out", "BmlProxies");
    EXPECT_NE(bodies.find("static_cast<A_Level>(BmlPINVOKE::L_getitem(swigCPtr, key))"), std::string::npos);
    EXPECT_NE(bodies.find("BmlPINVOKE::L_setitem(swigCPtr, key, static_cast<int32_t>(value))"), std::string::npos);
}

// The body of one generated member, from its signature to its closing brace.
std::string BodyOf(const std::string& source, const std::string& signature)
{
    const std::size_t start = source.find(signature);
    // A missing signature gives a text that names it, instead of an exception from substr, so the
    // failing check prints what was looked for.
    if (start == std::string::npos)
        return "<missing " + signature + ">";
    // Stops before the first brace in the first column, so the answer holds this member alone and
    // a call in the next one cannot count for it. The closing brace itself is not included.
    return source.substr(start, source.find("\n}\n", start) - start);
}

// Lists for each kind of member whether it must look for a pending error after its call. A text or
// a reference that may be refused asks for the test, as does a text result; plain numbers and
// enumerations do not, unless a mark on the row or class says otherwise.
TEST(BindingGeneratorTest, MembersTestForAPendingErrorOnlyWhereTheirEntryPointCanReportOne)
{
    // check adds the test where the parameters would not ask for it, nocheck drops it where they
    // would, and checkall turns it on for the whole class, with nocheck on a single row still
    // winning.
    const Generated generated = Generate("enum A_Reply_Code native=a::A::Reply::Code\n"
                                         "  Done = 0\n"
                                         "class B native=a::B\n"
                                         "  new ()\n"
                                         "  new (string name)\n"
                                         "  new (ptr<B> other) check\n"
                                         "class A native=a::A\n"
                                         "  method void start() as Start nocheck\n"
                                         "  method void stop() as Stop\n"
                                         "  method void rename(string name) as Rename\n"
                                         "  method void use(ref<B> b) as Use\n"
                                         "  method void keep(ptr<B> b) as Keep\n"
                                         "  method int peek() as Peek check\n"
                                         "  static int count(string name) as Count nocheck\n"
                                         "  field int size\n"
                                         "  field byte level\n"
                                         "  field string title\n"
                                         "  field enum<a::A::Reply::Code> code\n"
                                         "class C native=a::C checkall\n"
                                         "  method void go() as Go\n"
                                         "  method void halt() as Halt nocheck\n");
    ASSERT_EQ(generated.run.status, 0) << generated.run.output;
    const std::string proxies = ReadParts(generated.folder + "/out", "BmlProxies");
    const char* const kTest = "ThrowIfPending();";
    struct Case
    {
        const char* signature;
        bool tests;
    };
    // The pairs to compare: Use takes ref<B> and tests, Keep takes ptr<B> and does not, yet
    // New(B*) does because its row says check. Count takes a text like Rename but is marked
    // nocheck. Of the four fields only title tests, for reading and for writing.
    const Case cases[] = {
        {"B* B::New()", false},
        {"B* B::New(System::String* name)", true},
        {"B* B::New(B* other)", true},
        {"void A::Start()", false},
        {"void A::Stop()", false},
        {"void A::Rename(System::String* name)", true},
        {"void A::Use(B* b)", true},
        {"void A::Keep(B* b)", false},
        {"int32_t A::Peek()", true},
        {"int32_t A::Count(System::String* name)", false},
        {"int32_t A::get_Size()", false},
        {"void A::set_Size(int32_t value)", false},
        {"uint8_t A::get_Level()", false},
        {"void A::set_Level(uint8_t value)", false},
        {"A_Reply_Code A::get_Code()", false},
        {"System::String* A::get_Title()", true},
        {"void A::set_Title(System::String* value)", true},
        {"void C::Go()", true},
        {"void C::Halt()", false},
    };
    for (const Case& c : cases)
    {
        const std::string body = BodyOf(proxies, c.signature);
        // Without this a member that was not generated would pass as one without a test, since its
        // text would not hold one either.
        EXPECT_NE(body.find("BmlPINVOKE::"), std::string::npos) << c.signature << ": " << body;
        EXPECT_EQ(body.find(kTest) != std::string::npos, c.tests) << c.signature << ": " << body;
    }
    // The stubs only call: an exception left pending stays for the next member that tests.
    const std::string stub = BodyOf(proxies, "void BmlPINVOKE::A_stop(void* jself)");
    EXPECT_NE(stub.find("slot(jself);"), std::string::npos) << stub;
    EXPECT_EQ(stub.find("SWIGPendingException"), std::string::npos) << stub;
    const std::string header = Read(generated.folder + "/out/BmlProxies.h");
    EXPECT_NE(header.find("CreateEnumClass(\n        \"A/Reply/Code\""), std::string::npos) << "nested twice";
    EXPECT_NE(Read(generated.folder + "/out/BmlEntryPoints.h").find("void CSharp_A_level_set(void* jself, uint8_t arg_value);"),
              std::string::npos);

    const Generated bad = Generate("class A native=a::A\n  method void f(outstring text) nocheck\n");
    EXPECT_EQ(bad.run.status, 1);
    EXPECT_NE(bad.run.output.find("Test.bindings:2: nocheck does not stand with an outstring parameter"),
              std::string::npos)
        << bad.run.output;
}

TEST(BindingGeneratorTest, RowsCanNameTheirEntryPointOrLeaveOutTheManagedMember)
{
    // The two rows for mark are overloads and get SWIG_0 and SWIG_1. markOne is a name of its own,
    // so entry=mark gives it the bare CSharp_A_mark, and its native call is the expression in the
    // row. nomanaged on the first row leaves a single Mark(int) on the managed side.
    const Generated generated = Generate("class A native=a::A\n"
                                         "  method void mark(int a) as Mark nomanaged\n"
                                         "  method void mark(int a, int b) as Mark\n"
                                         "  method void markOne(int a) = self->mark(a) as Mark entry=mark\n");
    ASSERT_EQ(generated.run.status, 0) << generated.run.output;
    const std::string header = Read(generated.folder + "/out/BmlEntryPoints.h");
    for (const char* entry : {"void CSharp_A_mark__SWIG_0(void* jself, int32_t arg_a);",
                              "void CSharp_A_mark__SWIG_1(void* jself, int32_t arg_a, int32_t arg_b);",
                              "void CSharp_A_mark(void* jself, int32_t arg_a);"})
        EXPECT_NE(header.find(entry), std::string::npos) << entry;
    const std::string proxies = ReadParts(generated.folder + "/out", "BmlProxies");
    EXPECT_NE(Read(generated.folder + "/out/BmlProxies.h").find("static void A_mark__SWIG_0("), std::string::npos)
        << "a stub for every entry point";
    // The signature is taken with its line end so that it matches the definition; this Mark comes
    // from the markOne row and must call the entry point without a suffix.
    EXPECT_NE(BodyOf(proxies, "void A::Mark(int32_t a)\n").find("BmlPINVOKE::A_mark(swigCPtr, a);"), std::string::npos);
    EXPECT_NE(BodyOf(proxies, "void A::Mark(int32_t a, int32_t b)").find("BmlPINVOKE::A_mark__SWIG_1("), std::string::npos);
    // Looks for the call with swigCPtr, which is what a member passes; the stub of the same name
    // has jself there and may exist.
    EXPECT_EQ(proxies.find("BmlPINVOKE::A_mark__SWIG_0(swigCPtr"), std::string::npos) << "no member calls it";
}

// A class marked ownnames writes the functions for its invoke names itself, so the generator only
// checks that they are there with the right type. For the other director it writes a macro into
// BmlHookNames.h.
TEST(BindingGeneratorTest, AClassThatDeclaresItsHooksOtherNamesGetsChecksInPlaceOfForwarders)
{
    // The hook of A has two invoke names, separated by a comma, and both must be checked; B shares
    // the name invokeInt without a clash because it is another class.
    const Generated generated = Generate("class A native=a::A director ownnames\n"
                                         "  hook h(int n) as H callback=C invoke=invokeInt,counted\n"
                                         "class B native=a::B director\n"
                                         "  hook g(int n) as G callback=D invoke=invokeInt\n");
    ASSERT_EQ(generated.run.status, 0) << generated.run.output;
    const std::string names = Read(generated.folder + "/out/BmlHookNames.h");
    EXPECT_NE(names.find("#define BML_INVOKE_NAMES_B"), std::string::npos);
    EXPECT_EQ(names.find("BML_INVOKE_NAMES_A"), std::string::npos) << "a::A writes its own";
    const std::string source = ReadParts(generated.folder + "/out", "BmlEntryPoints");
    // is_same_v compares the whole member type, so a function that takes another parameter or
    // returns something else stops the build. The expected type is a handle to a std::function for
    // the hook's parameters, followed by those parameters, here one int.
    for (const char* name : {"invokeInt", "counted"})
        EXPECT_NE(source.find(std::string("static_assert(std::is_same_v<decltype(&a::A::") + name +
                              "), void (a::A::*)(std::function<void(int)>*, int)>, \"A." + name + "\");"),
                  std::string::npos)
            << name;
    EXPECT_EQ(source.find("decltype(&a::B::"), std::string::npos);
}

// The conversion to bool is a comparison of the number with zero, which a text result does not
// have, so the generator refuses the row.
TEST(BindingGeneratorTest, ABoolAnswerStandsOnlyOverAnInt)
{
    const Generated generated = Generate("class A native=a::A\n"
                                         "  method string name() as Name managed=bool\n");
    EXPECT_NE(generated.run.status, 0);
    EXPECT_NE(generated.run.output.find("managed=bool stands only over an int result"), std::string::npos)
        << generated.run.output;
}

// A class marked valuewrapper has its by-value results held while the entry point runs; the
// caller gets a heap copy of what was held either way.
TEST(BindingGeneratorTest, AValueResultOfAWrappedClassIsHeldBeforeItIsCopied)
{
    // Apart from their names and the functions they call, C and D differ in the valuewrapper mark
    // alone, so D shows what the entry point looks like without it.
    const Generated generated = Generate("class C native=a::C valuewrapper\n"
                                         "  new ()\n"
                                         "  delete\n"
                                         "  static copy<C> white() = a::C::white()\n"
                                         "class D native=a::D\n"
                                         "  new ()\n"
                                         "  delete\n"
                                         "  static copy<D> plain() = a::D::plain()\n");
    ASSERT_EQ(generated.run.status, 0) << generated.run.output;
    const std::string source = ReadParts(generated.folder + "/out", "BmlEntryPoints");
    // The three statements are matched as one text, so the check covers their order: the holder is
    // declared, takes the result, and is then read as a const reference for the copy that new
    // makes.
    EXPECT_NE(source.find("SwigValueWrapper<a::C> result;\n"
                          "            result = a::C::white();\n"
                          "            return new a::C(static_cast<const a::C&>(result));"),
              std::string::npos)
        << source;
    EXPECT_NE(source.find("return new a::D(a::D::plain());"), std::string::npos);
    EXPECT_EQ(source.find("SwigValueWrapper<a::D>"), std::string::npos);
}

} // namespace
