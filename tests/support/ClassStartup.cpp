/*
 * Runs the engine's class start-up in one fixed sequence, split so that a caller can register
 * further classes between the halves. StartBaseClasses comes first; StartRegisteredClasses then
 * runs the callbacks for what has been registered by that time.
 */
#include "tests/support/ClassStartup.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/RegisterBaseClasses.h"
#include "Runtime/Serialize/TransferFunctions/AllowNameConversionTable.h"
#include "Runtime/Utilities/RuntimeInitialize.h"

void StartBaseClasses()
{
    RegisterRenamedFieldRegistry();
    ExecuteInitializations();
    InitializeBaseClassesRuntime();
    SetObjectModelMainThread();
    RegisterBaseClasses();
}

void StartRegisteredClasses()
{
    AddEngineMessageIdentifiers();
    RunClassRegisterCallbacks();
    BuildMessageRegistry();
    ManagerContext::InitializeClassIDs();
    RunClassInitializeCallbacks();
    RunClassPostInitializeCallbacks();
    FinishMessageRegistry();
}
