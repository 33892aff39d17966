/*
 * Answers attribute queries on script classes by walking the parent chain from the given type up
 * to, but not including, MonoBehaviour. FirstInWalk and NextInWalk define that walk for all three
 * queries, and a null class ends it. The queries differ in which end of the chain counts: the
 * multiple-inclusion query wants the most basic match, the edit-mode query stops at the first
 * match, and the requirement query gathers from the derived end upwards.
 */
#include "managed/engine/AttributeHelperEngine.h"

#include "managed/engine/Attributes.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/UntypedStack.h"

namespace ZozezEngine
{
namespace
{
using TypeList = System::Collections::Generic::List<System::Type*>;

Managed::Class* ClassOfType(System::Type* type)
{
    return Managed::GetClassFromTypeObject(type);
}

System::Type* TypeOfClass(Managed::Class* klass)
{
    return static_cast<System::Type*>(Managed::GetTypeObject(klass));
}

// The next class of the walk, or null once MonoBehaviour (or the root) is reached.
Managed::Class* NextInWalk(Managed::Class* klass)
{
    Managed::Class* parent = klass->m_Parent;
    return parent == Managed::ClassOf<MonoBehaviour>() ? nullptr : parent;
}

// Asking about MonoBehaviour itself gives an empty walk, so the queries then answer null or false.
Managed::Class* FirstInWalk(System::Type* type)
{
    Managed::Class* klass = ClassOfType(type);
    return klass == Managed::ClassOf<MonoBehaviour>() ? nullptr : klass;
}

bool HasOwnAttribute(Managed::Class* klass, Managed::Class* attributeClass)
{
    // The members must be set up before m_Attributes is read; GetRequiredComponents keeps the same
    // order.
    Managed::EnsureMembers(klass);
    return Managed::HasAttribute(klass->m_Attributes, attributeClass);
}
} // namespace

System::Type* AttributeHelperEngine::GetParentTypeDisallowingMultipleInclusion(System::Type* type)
{
    // The walk's classes pushed most derived first, so the most basic one pops first.
    UntypedStack* stack = UntypedStack::New();
    // With C deriving from B and B from A, the pushes are C, B, A and A pops first. If both A and
    // C carry the marker, the answer is A.
    for (Managed::Class* klass = FirstInWalk(type); klass != nullptr; klass = NextInWalk(klass))
        stack->Push(TypeOfClass(klass));
    Managed::Class* marker = Managed::ClassOf<DisallowMultipleComponent>();
    while (stack->get_Count() > 0)
    {
        auto* candidate = static_cast<System::Type*>(stack->Pop());
        if (HasOwnAttribute(ClassOfType(candidate), marker))
            return candidate;
    }
    return nullptr;
}

Managed::Array<System::Type*>* AttributeHelperEngine::GetRequiredComponents(System::Type* type)
{
    Managed::Class* requireClass = Managed::ClassOf<RequireComponent>();
    TypeList* list = nullptr;
    for (Managed::Class* klass = FirstInWalk(type); klass != nullptr; klass = NextInWalk(klass))
    {
        Managed::EnsureMembers(klass);
        // Counted ahead of the second loop because the shortcut there must know at the first
        // requirement whether another follows on the same class.
        int ownCount = 0;
        for (const Managed::CustomAttribute& attribute : klass->m_Attributes)
            ownCount += attribute.m_Class == requireClass ? 1 : 0;
        for (const Managed::CustomAttribute& attribute : klass->m_Attributes)
        {
            if (attribute.m_Class != requireClass)
                continue;
            auto* requirement = static_cast<RequireComponent*>(Managed::MakeAttribute(attribute));
            // A script directly under MonoBehaviour with one requirement: the three slots as they are.
            if (list == nullptr && ownCount == 1 && klass->m_Parent == Managed::ClassOf<MonoBehaviour>())
            {
                // This form always has three elements and may hold nulls: a single requirement of
                // X gives [X, null, null]. Separate requirements of X and Y take the list path and
                // give [X, Y]. A subclass adding no requirement of its own also ends up here
                // through its base.
                auto* result = Managed::Array<System::Type*>::New(3);
                (*result)[0] = requirement->m_Type0;
                (*result)[1] = requirement->m_Type1;
                (*result)[2] = requirement->m_Type2;
                return result;
            }
            if (list == nullptr)
                list = Managed::New<TypeList>();
            // Null slots are dropped, but duplicates stay: a type required by both a class and its
            // base is listed twice.
            for (System::Type* required : {requirement->m_Type0, requirement->m_Type1, requirement->m_Type2})
            {
                if (required != nullptr)
                    list->Add(required);
            }
        }
    }
    // The list is created at the first requirement, so null means none was found.
    return list != nullptr ? list->ToArray() : nullptr;
}

bool AttributeHelperEngine::CheckIsEditorScript(System::Type* type)
{
    Managed::Class* marker = Managed::ClassOf<ExecuteInEditMode>();
    for (Managed::Class* klass = FirstInWalk(type); klass != nullptr; klass = NextInWalk(klass))
    {
        if (HasOwnAttribute(klass, marker))
            return true;
    }
    return false;
}
} // namespace ZozezEngine
