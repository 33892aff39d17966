#include "Runtime/BaseClasses/EditorExtension.h"

#include "Runtime/BaseClasses/ClassRegistry.h"

ZZ_IMPLEMENT_OBJECT_CLASS(EditorExtension, false)
