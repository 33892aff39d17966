#pragma once
// Everything compiled managed code (scripts, the managed engine API) includes.

#include "platform/runtime/Arrays.h"
#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Dictionary.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/GCHandle.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/InternalCalls.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/List.h"
#include "platform/runtime/ManagedArray.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Registration.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Strings.h"
