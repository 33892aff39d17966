/*
 * Holds the class and serialization macro expansions for EditorExtension, with no other logic.
 */
#include "Runtime/BaseClasses/EditorExtension.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(EditorExtension, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(EditorExtension)
