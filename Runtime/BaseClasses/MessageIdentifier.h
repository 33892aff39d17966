#pragma once
// Engine messages: named events with a fixed parameter type that engine code sends
// to components (collisions, transform changes, visibility, level loads, ...), and
// the data that travels with one. A record's identifier is its position in the
// byte-wise sorted names of all registered messages; -1 until the registry is built.

#include "Runtime/BaseClasses/ClassIDs.h"

#include <cstdint>
#include <cstring>

class Object;

// Parameter kinds that are not class identifiers.
enum MessageParameterKind : int32_t
{
    kMessageNoArgument = 0,
    kMessageInt = 100000,
    kMessageBool = 100001,
    kMessageFloat = 100002,
    kMessageScriptObject = 100003,   // handed on unchanged
    kMessageCollision = 100004,      // the engine's 3D contact record
    kMessageVelocityChange = 100005, // engine-internal
    kMessageRootMotion = 100006,     // engine-internal
    kMessageCollision2D = 100007,
};

struct MessageIdentifier
{
    enum Options : int32_t
    {
        kSendToScripts = 1,          // delivered to scripts through their class's general handler
        kNotRegistered = 2,          // left out of the registry: cannot be handled or sent
        kDontSendToDisabled = 4,     // not delivered to the script of a disabled behaviour
    };

    const char* messageName;
    const char* scriptParamName;
    int32_t messageID;
    int32_t parameterClassID;
    int32_t options;

    constexpr MessageIdentifier(const char* name, int32_t messageOptions, int32_t parameterType,
                                const char* scriptParameterName = nullptr)
        : messageName(name), scriptParamName(scriptParameterName), messageID(-1),
          parameterClassID(parameterType), options(messageOptions)
    {
    }
};

// The data of one delivery: the kind, the argument and the script object. The two
// words that can carry pointers are pointer-sized.
struct MessageData
{
    int32_t type = kMessageNoArgument;
    intptr_t data = 0;
    void* scriptParameter = nullptr;

    void SetInt(int32_t value)
    {
        type = kMessageInt;
        data = value;
    }
    void SetBool(bool value)
    {
        type = kMessageBool;
        data = value ? 1 : 0;
    }
    void SetFloat(float value)
    {
        type = kMessageFloat;
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        data = static_cast<intptr_t>(bits);
    }
    void SetObject(Object* object, int32_t classID)
    {
        type = classID;
        data = reinterpret_cast<intptr_t>(object);
    }
    void SetPointer(void* pointer, int32_t kind)
    {
        type = kind;
        data = reinterpret_cast<intptr_t>(pointer);
    }
    void SetScriptObject(void* scriptObject)
    {
        type = kMessageScriptObject;
        scriptParameter = scriptObject;
    }
    int32_t GetInt() const { return static_cast<int32_t>(data); }
    bool GetBool() const { return data != 0; }
    float GetFloat() const
    {
        const uint32_t bits = static_cast<uint32_t>(data);
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    template <typename T>
    T* GetPointer() const
    {
        return reinterpret_cast<T*>(data);
    }
};

// X(constant, name, options, parameter type, script parameter type name), in the
// order the records join the global list.
#define ZZ_ENGINE_MESSAGES(X) \
    X(kOnTriggerEnter, "OnTriggerEnter", 1, kClassIDCollider, nullptr) \
    X(kOnTriggerExit, "OnTriggerExit", 1, kClassIDCollider, nullptr) \
    X(kOnTriggerStay, "OnTriggerStay", 1, kClassIDCollider, nullptr) \
    X(kOnCollisionEnter, "OnCollisionEnter", 1, kMessageCollision, nullptr) \
    X(kOnCollisionExit, "OnCollisionExit", 1, kMessageCollision, nullptr) \
    X(kOnCollisionStay, "OnCollisionStay", 1, kMessageCollision, nullptr) \
    X(kOnCollisionEnter2D, "OnCollisionEnter2D", 1, kMessageCollision2D, nullptr) \
    X(kOnCollisionExit2D, "OnCollisionExit2D", 1, kMessageCollision2D, nullptr) \
    X(kOnCollisionStay2D, "OnCollisionStay2D", 1, kMessageCollision2D, nullptr) \
    X(kOnTriggerEnter2D, "OnTriggerEnter2D", 1, kClassIDCollider2D, nullptr) \
    X(kOnTriggerExit2D, "OnTriggerExit2D", 1, kClassIDCollider2D, nullptr) \
    X(kOnTriggerStay2D, "OnTriggerStay2D", 1, kClassIDCollider2D, nullptr) \
    X(kOnJointBreak, "OnJointBreak", 1, kMessageFloat, nullptr) \
    X(kOnTransformChanged, "OnTransformChanged", 0, kMessageInt, nullptr) \
    X(kOnBeforeTransformParentChanged, "OnBeforeTransformParentChanged", 1, kMessageNoArgument, nullptr) \
    X(kOnTransformParentChanged, "OnTransformParentChanged", 1, kMessageNoArgument, nullptr) \
    X(kOnTransformChildrenChanged, "OnTransformChildrenChanged", 1, kMessageNoArgument, nullptr) \
    X(kOnParticleCollision, "OnParticleCollision", 1, kClassIDGameObject, nullptr) \
    X(kOnDidModifyMeshValidity, "OnDidModifyMeshValidity", 0, kMessageNoArgument, nullptr) \
    X(kOnDidModifyMeshDelete, "OnDidModifyMeshDelete", 0, kClassIDMesh, nullptr) \
    X(kOnDidModifyMeshBounds, "OnDidModifyMeshBounds", 0, kMessageNoArgument, nullptr) \
    X(kOnDidModifyMesh, "OnDidModifyMesh", 0, kMessageNoArgument, nullptr) \
    X(kOnLayersChanged, "OnLayersChanged", 0, kMessageNoArgument, nullptr) \
    X(kOnDestroyedComponent, "OnDestroyedComponent", 2, kMessageNoArgument, nullptr) \
    X(kOnDidAddComponent, "OnDidAddComponent", 0, kClassIDComponent, nullptr) \
    X(kOnBecameVisible, "OnBecameVisible", 1, kMessageNoArgument, nullptr) \
    X(kOnBecameInvisible, "OnBecameInvisible", 1, kMessageNoArgument, nullptr) \
    X(kOnWillRenderObject, "OnWillRenderObject", 5, kMessageNoArgument, nullptr) \
    X(kOnPreCull, "OnPreCull", 5, kMessageNoArgument, nullptr) \
    X(kOnPostRender, "OnPostRender", 5, kMessageNoArgument, nullptr) \
    X(kOnPreRender, "OnPreRender", 5, kMessageNoArgument, nullptr) \
    X(kOnControllerColliderHit, "OnControllerColliderHit", 1, kMessageScriptObject, nullptr) \
    X(kOnAnimatorMove, "OnAnimatorMove", 5, kMessageNoArgument, nullptr) \
    X(kOnAnimatorMoveBuiltin, "OnAnimatorMoveBuiltin", 0, kMessageRootMotion, nullptr) \
    X(kOnAnimatorIK, "OnAnimatorIK", 5, kMessageInt, nullptr) \
    X(kForceRecreateCollider, "ForceRecreateCollider", 0, kMessageNoArgument, nullptr) \
    X(kRecreateRigidBodyDependencies2D, "RecreateRigidBodyDependencies2D", 0, kClassIDRigidbody2D, nullptr) \
    X(kOnServerInitialized, "OnServerInitialized", 1, kMessageInt, "NetworkPlayer") \
    X(kOnPlayerConnected, "OnPlayerConnected", 1, kMessageInt, "NetworkPlayer") \
    X(kOnConnectedToServer, "OnConnectedToServer", 1, kMessageNoArgument, nullptr) \
    X(kOnPlayerDisconnected, "OnPlayerDisconnected", 1, kMessageInt, "NetworkPlayer") \
    X(kOnDisconnectedFromServer, "OnDisconnectedFromServer", 1, kMessageInt, "NetworkDisconnection") \
    X(kOnFailedToConnect, "OnFailedToConnect", 1, kMessageInt, "NetworkConnectionError") \
    X(kOnFailedToConnectToMasterServer, "OnFailedToConnectToMasterServer", 1, kMessageInt, "NetworkConnectionError") \
    X(kOnDisconnectedFromMasterServer, "OnDisconnectedFromMasterServer", 1, kMessageInt, "NetworkDisconnection") \
    X(kOnMasterServerEvent, "OnMasterServerEvent", 1, kMessageInt, "MasterServerEvent") \
    X(kOnLevelWasLoaded, "OnLevelWasLoaded", 1, kMessageInt, nullptr) \
    X(kOnApplicationPause, "OnApplicationPause", 1, kMessageBool, nullptr) \
    X(kOnApplicationFocus, "OnApplicationFocus", 1, kMessageBool, nullptr) \
    X(kOnApplicationQuit, "OnApplicationQuit", 1, kMessageNoArgument, nullptr) \
    X(kOnTerrainChanged, "OnTerrainChanged", 1, kMessageInt, "TerrainChangedFlags") \
    X(kSetLightmapIndex, "SetLightmapIndex", 1, kMessageInt, nullptr) \
    X(kShiftLightmapIndex, "ShiftLightmapIndex", 1, kMessageInt, nullptr) \
    X(kOnDidModifyAnimatorController, "OnDidModifyAnimatorController", 0, kMessageNoArgument, nullptr) \
    X(kOnDidModifyMotion, "OnDidModifyMotion", 0, kMessageNoArgument, nullptr) \
    X(kOnDidVelocityChange, "OnDidVelocityChange", 4, kMessageVelocityChange, nullptr) \
    X(kOnDidModifyAvatar, "OnDidModifyAvatar", 0, kMessageNoArgument, nullptr) \
    X(kOnRectTransformRemoved, "OnRectTransformRemoved", 1, kMessageNoArgument, nullptr) \
    X(kOnRectTransformDimensionsChange, "OnRectTransformDimensionsChange", 1, kMessageNoArgument, nullptr) \
    X(kOnCanvasGroupChanged, "OnCanvasGroupChanged", 1, kMessageNoArgument, nullptr) \
    X(kOnCanvasHierarchyChanged, "OnCanvasHierarchyChanged", 1, kMessageNoArgument, nullptr)

#define ZZ_DECLARE_MESSAGE(constant, name, options, parameter, scriptParameter) extern MessageIdentifier constant;
ZZ_ENGINE_MESSAGES(ZZ_DECLARE_MESSAGE)
#undef ZZ_DECLARE_MESSAGE

// The global list of identifier records, in the order they were added. Main thread,
// start-up only.
void AddMessageIdentifier(MessageIdentifier& identifier);
// Adds the engine's records (the table above) in table order; once.
void AddEngineMessageIdentifiers();
// Calls visit(record) for every record of the list in order.
void ForEachMessageIdentifier(void (*visit)(MessageIdentifier& identifier, void* userData), void* userData);
// Frees the list's nodes (engine clean-up); the records themselves stay.
void CleanupMessageIdentifierList();
