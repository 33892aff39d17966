#pragma once
// ZozezEngine.Material: a shader with property values that scripts create, copy and change.
// Every member that names a property by text turns it into the engine's identifier first
// (Shader.PropertyToID), so lookups by name and by identifier meet in one engine call.
// Main thread.

#include "managed/engine/Color.h"
#include "managed/engine/Object.h"
#include "managed/engine/Shader.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector4.h"

namespace ZozezEngine
{
// The property names the material's main colour and main texture use; the built-in shaders
// declare them under these names.
inline constexpr const char* kMainColorPropertyName = "_Color";
inline constexpr const char* kMainTexturePropertyName = "_MainTex";

class Material : public Object
{
    ZZ_CLASS(Material, Object);

public:
    // A new material with the shader (a null shader raises NullReferenceException).
    void CtorShader(Shader* shader);
    ZZ_METHOD_NAMED(".ctor", CtorShader);
    // A copy of the source material.
    void CtorCopy(Material* source);
    ZZ_METHOD_NAMED(".ctor", CtorCopy);
    static Material* New(Shader* shader);
    static Material* NewCopy(Material* source);

    void set_shader(Shader* value);
    ZZ_METHOD(set_shader);

    Color GetColor(int32_t nameID);
    ZZ_METHOD_SIG(GetColor, Color(int32_t));
    Color GetColor(System::String* propertyName) { return GetColor(Shader::PropertyToID(propertyName)); }
    ZZ_METHOD_SIG(GetColor, Color(System::String*));
    void SetColor(int32_t nameID, Color color);
    ZZ_METHOD_SIG(SetColor, void(int32_t, Color));
    void SetColor(System::String* propertyName, Color color) { SetColor(Shader::PropertyToID(propertyName), color); }
    ZZ_METHOD_SIG(SetColor, void(System::String*, Color));
    // The vector's four components as a colour, unclamped.
    void SetVector(System::String* propertyName, Vector4 vector);
    ZZ_METHOD(SetVector);
    Color get_color();
    ZZ_METHOD(get_color);
    void set_color(Color value);
    ZZ_METHOD(set_color);

    Texture* GetTexture(int32_t nameID);
    ZZ_METHOD_SIG(GetTexture, Texture*(int32_t));
    Texture* GetTexture(System::String* propertyName) { return GetTexture(Shader::PropertyToID(propertyName)); }
    ZZ_METHOD_SIG(GetTexture, Texture*(System::String*));
    void SetTexture(int32_t nameID, Texture* texture);
    ZZ_METHOD_SIG(SetTexture, void(int32_t, Texture*));
    void SetTexture(System::String* propertyName, Texture* texture)
    {
        SetTexture(Shader::PropertyToID(propertyName), texture);
    }
    ZZ_METHOD_SIG(SetTexture, void(System::String*, Texture*));
    Texture* get_mainTexture();
    ZZ_METHOD(get_mainTexture);
    void set_mainTexture(Texture* value);
    ZZ_METHOD(set_mainTexture);

    Vector2 GetTextureOffset(System::String* propertyName);
    ZZ_METHOD(GetTextureOffset);
    Vector2 GetTextureScale(System::String* propertyName);
    ZZ_METHOD(GetTextureScale);
    void SetTextureOffset(System::String* propertyName, Vector2 offset);
    ZZ_METHOD(SetTextureOffset);
    void SetTextureScale(System::String* propertyName, Vector2 scale);
    ZZ_METHOD(SetTextureScale);
    Vector2 get_mainTextureOffset();
    ZZ_METHOD(get_mainTextureOffset);
    void set_mainTextureOffset(Vector2 value);
    ZZ_METHOD(set_mainTextureOffset);
    void set_mainTextureScale(Vector2 value);
    ZZ_METHOD(set_mainTextureScale);

    void SetFloat(int32_t nameID, float value);
    ZZ_METHOD_SIG(SetFloat, void(int32_t, float));
    void SetFloat(System::String* propertyName, float value) { SetFloat(Shader::PropertyToID(propertyName), value); }
    ZZ_METHOD_SIG(SetFloat, void(System::String*, float));
    void SetInt(System::String* propertyName, int32_t value) { SetFloat(propertyName, static_cast<float>(value)); }
    ZZ_METHOD(SetInt);
    bool HasProperty(int32_t nameID);
    ZZ_METHOD_SIG(HasProperty, bool(int32_t));
    bool HasProperty(System::String* propertyName) { return HasProperty(Shader::PropertyToID(propertyName)); }
    ZZ_METHOD_SIG(HasProperty, bool(System::String*));

    // Activates a pass for immediate drawing (Graphics.DrawMeshNow); false when it cannot.
    bool SetPass(int32_t pass);
    ZZ_METHOD(SetPass);
    int32_t get_renderQueue();
    ZZ_METHOD(get_renderQueue);
    void set_renderQueue(int32_t value);
    ZZ_METHOD(set_renderQueue);
};
} // namespace ZozezEngine
