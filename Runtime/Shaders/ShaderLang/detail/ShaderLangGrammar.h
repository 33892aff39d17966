#pragma once
// The ShaderLang grammar, run by hand-written recursive descent with one token of
// look-ahead read only when a decision needs it, and the parse context it fills.
// No error recovery: the first syntax error ends the parse. Main thread only.

#include "Runtime/Shaders/ShaderLang/ParserPass.h"
#include "Runtime/Shaders/ShaderLang/ParserProgram.h"
#include "Runtime/Shaders/ShaderLang/detail/ParserActions.h"

#include <memory>
#include <vector>

class ShaderErrors;

namespace ShaderLang
{
class ParserShader;
}

namespace ShaderLang::detail
{
class Scanner;

// Nesting is refused ("memory exhausted") once the symbols a shift-reduce parser would
// hold for it pass this many entries.
constexpr int kParserStackLimit = 10000;

struct ParseContext
{
    ParserShader* shader = nullptr;
    ShaderErrors* errors = nullptr;
    Scanner* scanner = nullptr;
    int graphicsApi = -1;
    bool skipSubProgram = false;
    std::unique_ptr<ParserProgram> pendingPrograms[kParserProgramSlotCount];
    // Bottom entry: the root record with the defaults.
    std::vector<std::unique_ptr<ParserState>> stateStack;

    ParserState& CurrentState() { return *stateStack.back(); }
    void PushState() { stateStack.push_back(std::make_unique<ParserState>(CurrentState())); }
    void PopState() { stateStack.pop_back(); }
};

// Runs the grammar over the context's scanner: 0 accepted, 1 syntax error, 2 nesting too
// deep or out of memory. Errors are added to the context's list.
int ShaderLangParser(ParseContext& context);
} // namespace ShaderLang::detail
