#pragma once
// The transfer functions of the scripting bridge's serialized classes, generic over the
// transfer kind (see TransferKinds.h). Included where a transfer kind instantiates them.

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "platform/runtime/Heap.h"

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

// The script's own fields go through the managed-field serialization's slots.
inline void TransferScriptFields(MonoBehaviour& behaviour, StreamedBinaryWrite& transfer)
{
    if (auto transferFields = GetMonoBehaviourHooks().transferFieldsWrite)
        transferFields(behaviour, transfer);
}
inline void TransferScriptFields(MonoBehaviour& behaviour, StreamedBinaryRead& transfer)
{
    if (auto transferFields = GetMonoBehaviourHooks().transferFieldsRead)
        transferFields(behaviour, transfer);
}
inline void TransferScriptFields(MonoBehaviour& behaviour, RemapPPtrTransfer& transfer)
{
    if (auto remapFields = GetMonoBehaviourHooks().remapFieldPPtrs)
        remapFields(behaviour, transfer);
}
inline void TransferScriptFields(MonoBehaviour& behaviour, TypeTreeGenerator& transfer)
{
    if (auto transferFields = GetMonoBehaviourHooks().transferFieldsTypeTree)
        transferFields(behaviour, transfer);
}

template <class TransferFunction> void MonoBehaviour::Transfer(TransferFunction& transfer)
{
    // Scene loads read behaviours on the loading thread, which makes their managed instances:
    // the thread is the collector's while it does (see ScriptFieldSerialization.cpp).
    const Managed::ThreadAttachScope attach;
    Super::Transfer(transfer);
    PPtr<MonoScript> script = m_Script;
    transfer.Transfer(script, "m_Script");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    if constexpr (TransferFunction::kIsReading)
    {
        SetScript(script);
    }
    else if constexpr (TransferFunction::kIsRemapping)
    {
        if (transfer.WritesBack())
            SetScript(script);
    }
    // Present in the type tree, the write and the read only while an instance exists.
    if (GetInstance() != nullptr)
        TransferScriptFields(*this, transfer);
}
