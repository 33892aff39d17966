#pragma once
// The transfer functions of the scripting bridge's serialized classes, generic over the
// transfer kind (see TransferKinds.h). Included where a transfer kind instantiates them.

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"

template <class TransferFunction> void TextAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Script, "m_Script", kMetaFlagStored1);
    transfer.Align();
    transfer.Transfer(m_PathName, "m_PathName", kMetaFlagStored1);
    transfer.Align();
}

template <class TransferFunction> void MonoScript::Transfer(TransferFunction& transfer)
{
    // The name only: the text fields of a text asset are not part of a script asset.
    NamedObject::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kMetaFlagStored10);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kMetaFlagStored10);
    transfer.Transfer(m_ClassName, "m_ClassName", kMetaFlagStored10);
    transfer.Align();
    transfer.Transfer(m_Namespace, "m_Namespace", kMetaFlagStored10);
    transfer.Align();
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kMetaFlagStored10);
    transfer.Align();
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kMetaFlagStored1);
}

template <class TransferFunction> void ScriptingManager::TransferScripts(TransferFunction& transfer)
{
    transfer.Transfer(m_Scripts, "m_Scripts");
}

template <class TransferFunction> void MonoManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TransferScripts(transfer);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}
