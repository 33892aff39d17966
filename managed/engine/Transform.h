#pragma once
// ZozezEngine.Transform: a game object's position, rotation, scale and place in the
// hierarchy. The engine keeps the values; Euler angles, direction vectors, relative moves
// and turns, and the enumeration of children are managed logic over them. Structure
// getters return copies: changing one changes nothing until it is set back. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/Component.h"
#include "managed/engine/Matrix4x4.h"

namespace ZozezEngine
{
class Transform : public Component
{
    ZZ_CLASS(Transform, Component);

public:
    // Enumerates a transform's direct children in index order; the child count is read at
    // every step, so children added or removed during the loop are seen.
    class Enumerator : public System::Object
    {
        ZZ_NESTED_CLASS_EX(Enumerator, Transform, System::Object, Managed::kTypeAttrNestedPublic | Managed::kTypeAttrSealed);

    public:
        ZZ_IMPLEMENTS(System::Collections::IEnumerator);
        ZZ_PRIVATE_FIELD(Transform*, m_Outer);
        ZZ_PRIVATE_FIELD(int32_t, m_CurrentIndex);

        void Ctor(Transform* outer)
        {
            m_Outer = outer;
            m_CurrentIndex = -1;
        }
        ZZ_METHOD_NAMED(".ctor", Ctor);
        System::Object* get_Current();
        ZZ_METHOD(get_Current);
        bool MoveNext();
        ZZ_METHOD(MoveNext);
        void Reset() { m_CurrentIndex = -1; }
        ZZ_METHOD(Reset);
    };

    Vector3 get_position();
    ZZ_METHOD(get_position);
    void set_position(Vector3 value);
    ZZ_METHOD(set_position);
    void INTERNAL_get_position(Vector3& value);
    ZZ_METHOD(INTERNAL_get_position);
    void INTERNAL_set_position(Vector3& value);
    ZZ_METHOD(INTERNAL_set_position);
    Vector3 get_localPosition();
    ZZ_METHOD(get_localPosition);
    void set_localPosition(Vector3 value);
    ZZ_METHOD(set_localPosition);
    Quaternion get_rotation();
    ZZ_METHOD(get_rotation);
    void set_rotation(Quaternion value);
    ZZ_METHOD(set_rotation);
    Quaternion get_localRotation();
    ZZ_METHOD(get_localRotation);
    void set_localRotation(Quaternion value);
    ZZ_METHOD(set_localRotation);
    Vector3 get_localScale();
    ZZ_METHOD(get_localScale);
    void set_localScale(Vector3 value);
    ZZ_METHOD(set_localScale);

    // Degrees.
    Vector3 get_eulerAngles();
    ZZ_METHOD(get_eulerAngles);
    void set_eulerAngles(Vector3 value);
    ZZ_METHOD(set_eulerAngles);
    void set_localEulerAngles(Vector3 value);
    ZZ_METHOD(set_localEulerAngles);

    // The world rotation applied to the unit axes.
    Vector3 get_right();
    ZZ_METHOD(get_right);
    Vector3 get_up();
    ZZ_METHOD(get_up);
    Vector3 get_forward();
    ZZ_METHOD(get_forward);

    Matrix4x4 get_worldToLocalMatrix();
    ZZ_METHOD(get_worldToLocalMatrix);
    Matrix4x4 get_localToWorldMatrix();
    ZZ_METHOD(get_localToWorldMatrix);

    Vector3 TransformDirection(Vector3 direction);
    ZZ_METHOD(TransformDirection);
    Vector3 TransformPoint(Vector3 position);
    ZZ_METHOD(TransformPoint);
    Vector3 InverseTransformPoint(Vector3 position);
    ZZ_METHOD_SIG(InverseTransformPoint, Vector3(Vector3));
    Vector3 InverseTransformPoint(float x, float y, float z) { return InverseTransformPoint(Vector3(x, y, z)); }
    ZZ_METHOD_SIG(InverseTransformPoint, Vector3(float, float, float));

    // Moves by the vector, along the transform's own axes with Space::Self.
    void Translate(Vector3 translation, Space relativeTo);
    ZZ_METHOD_SIG(Translate, void(Vector3, Space));
    ZZ_DEFAULT_VALUE(1, "Space.Self");
    void Translate(Vector3 translation) { Translate(translation, Space::Self); }
    ZZ_METHOD_SIG(Translate, void(Vector3));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    void Translate(float x, float y, float z) { Translate(Vector3(x, y, z), Space::Self); }
    ZZ_METHOD_SIG(Translate, void(float, float, float));
    // Turns by Euler angles in degrees.
    void Rotate(Vector3 eulerAngles, Space relativeTo);
    ZZ_METHOD_SIG(Rotate, void(Vector3, Space));
    ZZ_DEFAULT_VALUE(1, "Space.Self");
    void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space::Self); }
    ZZ_METHOD_SIG(Rotate, void(Vector3));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    // Turns about an axis by an angle in degrees.
    void Rotate(Vector3 axis, float angle, Space relativeTo);
    ZZ_METHOD_SIG(Rotate, void(Vector3, float, Space));
    ZZ_DEFAULT_VALUE(2, "Space.Self");
    void Rotate(Vector3 axis, float angle) { Rotate(axis, angle, Space::Self); }
    ZZ_METHOD_SIG(Rotate, void(Vector3, float));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    void INTERNAL_CALL_RotateAroundInternal(Vector3& axis, float angle);
    ZZ_METHOD(INTERNAL_CALL_RotateAroundInternal);
    ZZ_ATTRIBUTE(WrapperlessIcall);

    Transform* get_parent() { return get_parentInternal(); }
    ZZ_METHOD(get_parent);
    // Keeps the world position; a RectTransform warns that SetParent is meant.
    void set_parent(Transform* value);
    ZZ_METHOD(set_parent);
    Transform* get_parentInternal();
    ZZ_METHOD(get_parentInternal);
    void set_parentInternal(Transform* value);
    ZZ_METHOD(set_parentInternal);
    void SetParent(Transform* parent) { SetParent(parent, true); }
    ZZ_METHOD_SIG(SetParent, void(Transform*));
    void SetParent(Transform* parent, bool worldPositionStays);
    ZZ_METHOD_SIG(SetParent, void(Transform*, bool));

    int32_t get_childCount();
    ZZ_METHOD(get_childCount);
    // An index outside 0 .. childCount - 1 raises ZozezException.
    Transform* GetChild(int32_t index);
    ZZ_METHOD(GetChild);
    void SetAsFirstSibling();
    ZZ_METHOD(SetAsFirstSibling);
    // A descendant by name or slash-separated path ("..": the parent), or null.
    Transform* Find(System::String* name);
    ZZ_METHOD(Find);
    Transform* FindChild(System::String* name) { return Find(name); }
    ZZ_METHOD(FindChild);
    Enumerator* GetEnumerator();
    ZZ_METHOD(GetEnumerator);
};

} // namespace ZozezEngine
