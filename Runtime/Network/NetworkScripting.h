#pragma once
// The legacy network's calls into scripts: a received remote call matched against a
// script method's declaration and invoked, "OnSerializeNetworkView" with a BitStream over
// the view's packer, and "OnNetworkInstantiate". Main thread.

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Network/NetworkViewID.h"
#include "platform/raknet/RakNetTypes.h"

#include <string>

class MonoBehaviour;

// Reads the method's parameters from the stream (bool, int, float, string, NetworkPlayer,
// NetworkViewID, Vector3, Quaternion, NetworkMessageInfo and one-dimensional arrays of
// the fixed-size ones) and invokes it; false when they do not match or it threw.
bool InvokeRPC(MonoBehaviour& behaviour, ScriptingMethodPtr method, RakNet::BitStream& parameters,
               const RakNet::SystemAddress& sender, const NetworkViewID& viewID, RakNet::RakNetTime timestamp);
// Writes a script's call arguments (boxed values, strings and arrays, in order) the way
// InvokeRPC reads them; false with the offending argument named in error when one has a
// type a call cannot carry (null is refused too: the receiver could not tell its type).
bool WriteRPCParameters(ScriptingArrayPtr arguments, RakNet::BitStream& parameters, std::string& error);
// Fills the script hooks of the network views (RegisterNetworkClasses does it).
void InstallNetworkScriptHooks();
