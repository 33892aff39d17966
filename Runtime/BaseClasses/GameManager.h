#pragma once
// The bases of the engine's manager singletons. Exactly one manager of each kind is
// live, reached through the manager context. Main thread.

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

class GameManager : public Object
{
    ZZ_OBJECT_CLASS(GameManager, Object)
public:
    explicit GameManager(MemoryLabel label) : Object(label) {}
    // Clears every context slot that holds this manager.
    ~GameManager() override;

    // Application quit: network managers close their connections.
    virtual void NetworkOnApplicationQuit();
    // Per-frame network work (the player loop calls it on slots 13 and 14).
    virtual void NetworkUpdate();

    // Managers without fields of their own transfer through these (nothing beyond Object's).
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

// A manager that lives for the whole run, loaded from the main data file.
class GlobalGameManager : public GameManager
{
    ZZ_OBJECT_CLASS(GlobalGameManager, GameManager)
public:
    explicit GlobalGameManager(MemoryLabel label) : GameManager(label) {}
    // The registered class name.
    const char* GetName() const override;
};

// A manager that belongs to the loaded scene and is replaced by a level load.
class LevelGameManager : public GameManager
{
    ZZ_OBJECT_CLASS(LevelGameManager, GameManager)
public:
    explicit LevelGameManager(MemoryLabel label) : GameManager(label) {}
    const char* GetName() const override;
};
