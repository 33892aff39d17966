#pragma once
// TransformUtil: FindDescendant searches all descendants of a transform depth first (a
// child, then that child's descendants, then the next child) for the first one of that
// name; the transform itself is not a candidate. Null for a null transform or name.
// Main thread.

#include "managed/engine/Transform.h"

class TransformUtil : public System::Object
{
    ZZ_CLASS_EX(TransformUtil, System::Object,
                Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract | Managed::kTypeAttrSealed);

public:
    static ZozezEngine::Transform* FindDescendant(ZozezEngine::Transform* root, System::String* name);
    ZZ_METHOD(FindDescendant);
};
