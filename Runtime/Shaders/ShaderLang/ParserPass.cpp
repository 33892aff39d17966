/*
 * Defines the destructors where ParserProgram is complete, as deleting through the unique_ptr
 * slots requires.
 */
#include "Runtime/Shaders/ShaderLang/ParserPass.h"

#include "Runtime/Shaders/ShaderLang/ParserProgram.h"

namespace ShaderLang
{
ParserBasePass::~ParserBasePass() = default;

ParserPass::ParserPass() : ParserBasePass(ParserPassKind::Normal) {}

ParserPass::~ParserPass() = default;
} // namespace ShaderLang
