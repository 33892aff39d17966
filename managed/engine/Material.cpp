#include "managed/engine/Material.h"

namespace ZozezEngine
{
namespace
{
System::String* MainColorName()
{
    return Managed::NewString(kMainColorPropertyName);
}

System::String* MainTextureName()
{
    return Managed::NewString(kMainTexturePropertyName);
}
} // namespace

void Material::CtorShader(Shader* shader)
{
    using Fn = void (*)(Material*, Shader*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::Internal_CreateWithShader(ZozezEngine.Material,ZozezEngine.Shader)")
    (this, shader);
}

void Material::CtorCopy(Material* source)
{
    using Fn = void (*)(Material*, Material*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::Internal_CreateWithMaterial(ZozezEngine.Material,ZozezEngine.Material)")
    (this, source);
}

Material* Material::New(Shader* shader)
{
    Material* material = Managed::New<Material>();
    material->CtorShader(shader);
    return material;
}

Material* Material::NewCopy(Material* source)
{
    Material* material = Managed::New<Material>();
    material->CtorCopy(source);
    return material;
}

void Material::set_shader(Shader* value)
{
    using Fn = void (*)(Material*, Shader*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::set_shader(ZozezEngine.Shader)")(this, value);
}

Color Material::GetColor(int32_t nameID)
{
    using Fn = Color (*)(Material*, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::GetColor(System.Int32)")(this, nameID);
}

void Material::SetColor(int32_t nameID, Color color)
{
    using Fn = void (*)(Material*, int32_t, Color*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::INTERNAL_CALL_SetColor(ZozezEngine.Material,System.Int32,"
                       "ZozezEngine.Color&)")
    (this, nameID, &color);
}

void Material::SetVector(System::String* propertyName, Vector4 vector)
{
    SetColor(propertyName, Color(vector.x, vector.y, vector.z, vector.w));
}

Color Material::get_color()
{
    return GetColor(MainColorName());
}

void Material::set_color(Color value)
{
    SetColor(MainColorName(), value);
}

Texture* Material::GetTexture(int32_t nameID)
{
    using Fn = Texture* (*)(Material*, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::GetTexture(System.Int32)")(this, nameID);
}

void Material::SetTexture(int32_t nameID, Texture* texture)
{
    using Fn = void (*)(Material*, int32_t, Texture*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::SetTexture(System.Int32,ZozezEngine.Texture)")(this, nameID, texture);
}

Texture* Material::get_mainTexture()
{
    return GetTexture(MainTextureName());
}

void Material::set_mainTexture(Texture* value)
{
    SetTexture(MainTextureName(), value);
}

Vector2 Material::GetTextureOffset(System::String* propertyName)
{
    using Fn = void (*)(Material*, System::String*, Vector2*);
    Vector2 value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::Internal_GetTextureOffset(ZozezEngine.Material,System.String,"
                       "ZozezEngine.Vector2&)")
    (this, propertyName, &value);
    return value;
}

Vector2 Material::GetTextureScale(System::String* propertyName)
{
    using Fn = void (*)(Material*, System::String*, Vector2*);
    Vector2 value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::Internal_GetTextureScale(ZozezEngine.Material,System.String,"
                       "ZozezEngine.Vector2&)")
    (this, propertyName, &value);
    return value;
}

void Material::SetTextureOffset(System::String* propertyName, Vector2 offset)
{
    using Fn = void (*)(Material*, System::String*, Vector2*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::INTERNAL_CALL_SetTextureOffset(ZozezEngine.Material,System.String,"
                       "ZozezEngine.Vector2&)")
    (this, propertyName, &offset);
}

void Material::SetTextureScale(System::String* propertyName, Vector2 scale)
{
    using Fn = void (*)(Material*, System::String*, Vector2*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::INTERNAL_CALL_SetTextureScale(ZozezEngine.Material,System.String,"
                       "ZozezEngine.Vector2&)")
    (this, propertyName, &scale);
}

Vector2 Material::get_mainTextureOffset()
{
    return GetTextureOffset(MainTextureName());
}

void Material::set_mainTextureOffset(Vector2 value)
{
    SetTextureOffset(MainTextureName(), value);
}

void Material::set_mainTextureScale(Vector2 value)
{
    SetTextureScale(MainTextureName(), value);
}

void Material::SetFloat(int32_t nameID, float value)
{
    using Fn = void (*)(Material*, int32_t, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::SetFloat(System.Int32,System.Single)")(this, nameID, value);
}

bool Material::HasProperty(int32_t nameID)
{
    using Fn = bool (*)(Material*, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::HasProperty(System.Int32)")(this, nameID);
}

bool Material::SetPass(int32_t pass)
{
    using Fn = bool (*)(Material*, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::SetPass(System.Int32)")(this, pass);
}

int32_t Material::get_renderQueue()
{
    using Fn = int32_t (*)(Material*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::get_renderQueue()")(this);
}

void Material::set_renderQueue(int32_t value)
{
    using Fn = void (*)(Material*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Material::set_renderQueue(System.Int32)")(this, value);
}
} // namespace ZozezEngine
