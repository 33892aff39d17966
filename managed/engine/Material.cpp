#include "managed/engine/Material.h"

#include "managed/engine/calls/ShaderCalls.h"

namespace ZozezEngine
{
namespace
{
System::String* MainColorName()
{
    return Managed::LiteralString(kMainColorPropertyName);
}

System::String* MainTextureName()
{
    return Managed::LiteralString(kMainTexturePropertyName);
}
} // namespace

void Material::CtorShader(Shader* shader)
{
    Calls::Material_Internal_CreateWithShader(this, shader);
}

void Material::CtorCopy(Material* source)
{
    Calls::Material_Internal_CreateWithMaterial(this, source);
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
    Calls::Material_set_shader(this, value);
}

Color Material::GetColor(int32_t nameID)
{
    return Calls::Material_GetColor(this, nameID);
}

void Material::SetColor(int32_t nameID, Color color)
{
    Calls::Material_INTERNAL_CALL_SetColor(this, nameID, &color);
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
    return Calls::Material_GetTexture(this, nameID);
}

void Material::SetTexture(int32_t nameID, Texture* texture)
{
    Calls::Material_SetTexture(this, nameID, texture);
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
    Vector2 value{};
    Calls::Material_Internal_GetTextureOffset(this, propertyName, &value);
    return value;
}

Vector2 Material::GetTextureScale(System::String* propertyName)
{
    Vector2 value{};
    Calls::Material_Internal_GetTextureScale(this, propertyName, &value);
    return value;
}

void Material::SetTextureOffset(System::String* propertyName, Vector2 offset)
{
    Calls::Material_INTERNAL_CALL_SetTextureOffset(this, propertyName, &offset);
}

void Material::SetTextureScale(System::String* propertyName, Vector2 scale)
{
    Calls::Material_INTERNAL_CALL_SetTextureScale(this, propertyName, &scale);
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
    Calls::Material_SetFloat(this, nameID, value);
}

bool Material::HasProperty(int32_t nameID)
{
    return Calls::Material_HasProperty(this, nameID);
}

bool Material::SetPass(int32_t pass)
{
    return Calls::Material_SetPass(this, pass);
}

int32_t Material::get_renderQueue()
{
    return Calls::Material_get_renderQueue(this);
}

void Material::set_renderQueue(int32_t value)
{
    Calls::Material_set_renderQueue(this, value);
}
} // namespace ZozezEngine
