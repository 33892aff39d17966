#pragma once
// TextAsset: a named asset holding a block of text or raw bytes (zero bytes included)
// that scripts read as a string or a byte array; also the base of the script asset.
// Main thread.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <string>

class TextAsset : public NamedObject
{
    ZZ_OBJECT_CLASS(TextAsset, NamedObject)
    ZZ_DECLARE_OBJECT_SERIALIZE()
public:
    explicit TextAsset(MemoryLabel label) : NamedObject(label) {}
    ~TextAsset() override = default;

    // Replaces the text; a text asset ignores the flag. Always true.
    virtual bool SetScriptText(const std::string& text, bool flag);
    bool SetScriptText(const std::string& text) { return SetScriptText(text, false); }
    // The script's class name; a plain text asset has none.
    virtual const std::string& GetScriptClassName() const;

    const std::string& GetScript() const { return m_Script; }
    const std::string& GetPathName() const { return m_PathName; }
    void SetPathName(const std::string& pathName) { m_PathName = pathName; }

    // The name, then "m_Script" and "m_PathName" (each a string with meta flag 1, then alignment).
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

protected:
    std::string m_PathName;
    std::string m_Script;
};
