/*
 * Keeps the meta flags as a stack of running unions, its top equal to m_CurrentMetaFlags between
 * calls.
 */
#include "Runtime/Serialize/TransferFunctions/RemapPPtrTransfer.h"

RemapPPtrTransfer::RemapPPtrTransfer(uint32_t flags, bool writeBack) : m_Flags(flags), m_WriteBack(writeBack ? 1 : 0)
{
    // Room for ordinary nesting without reallocation.
    m_MetaFlagStack.reserve(4);
    // This bottom 0 is never popped, so back() stays valid even after an unmatched pop.
    m_MetaFlagStack.push_back(0);
}

void RemapPPtrTransfer::PushMetaFlag(uint32_t flags)
{
    // Pushing 1 and then 4 makes the stack 0, 1, 5; one pop returns to 1.
    m_CurrentMetaFlags |= flags;
    m_MetaFlagStack.push_back(m_CurrentMetaFlags);
}

void RemapPPtrTransfer::PopMetaFlag()
{
    if (m_MetaFlagStack.size() > 1)
        m_MetaFlagStack.pop_back();
    m_CurrentMetaFlags = m_MetaFlagStack.back();
}
