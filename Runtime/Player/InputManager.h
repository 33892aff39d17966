#pragma once
// InputManager: the input settings (named virtual axes read from the data files) and
// the per-frame input state: held, pressed-this-frame and released-this-frame keys,
// the mouse, joystick axes and the quit and reset requests. Global manager (class 13,
// context slot 1). The platform feeds it, the player loop updates the axes once per
// frame and clears the frame's input at its end. Main thread only, no locks.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <string>
#include <vector>

class InputManager;

// One named axis.
class InputAxis
{
public:
    enum Type : int32_t
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
    };

    InputAxis() = default;
    explicit InputAxis(const std::string& axisName) : name(axisName) {}
    virtual ~InputAxis() = default;
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;

    // The per-frame update with the active clock's delta time.
    virtual void Update(const InputManager& input, float deltaTime);

    static const char* GetTypeString() { return "InputAxis"; }
    // Version 3; the four buttons travel as key names.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    std::string name;
    std::string descriptiveName;
    std::string descriptiveNegativeName;
    int32_t positiveButton = 0;
    int32_t negativeButton = 0;
    int32_t altPositiveButton = 0;
    int32_t altNegativeButton = 0;
    int32_t joyNum = 0;
    int32_t type = kKeyOrButton;
    float value = 0.0F;
    float rawValue = 0.0F;
    int32_t axis = 0;
    float gravity = 0.0F;
    float dead = 0.001F;
    float sensitivity = 0.1F;
    bool snap = false;
    bool invert = false;
};

class InputManager : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(InputManager, GlobalGameManager)
public:
    static constexpr int kJoystickRows = 12;
    static constexpr int kJoystickAxes = 20;
    static constexpr int kKeyWords = (kKeyCodeCount + 31) / 32;

    explicit InputManager(MemoryLabel label);
    ~InputManager() override = default;

    // Class callbacks: the key-name tables.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void ProcessInput();
    void ClearFrameInput();
    void ResetInputAxes();

    // Key codes outside 0...569 are ignored (logged).
    void SetKeyState(int32_t code, bool down);
    bool GetKey(int32_t code) const { return TestKey(m_HeldKeys, code); }
    bool GetKeyDown(int32_t code) const { return TestKey(m_PressedKeys, code); }
    bool GetKeyUp(int32_t code) const { return TestKey(m_ReleasedKeys, code); }
    // Held or pressed this frame: a key pressed and released between frames still counts.
    bool IsKeyPressed(int32_t code) const { return GetKey(code) || GetKeyDown(code); }
    // Mouse buttons 0...6 (key code 323 + button); false outside.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;

    void SetJoystickPosition(int row, int axis, float value);
    float GetJoystickPosition(int row, int axis) const;

    float GetAxis(const std::string& name) const;
    float GetAxisRaw(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool HasAxis(const std::string& name) const;

    // x, y, scroll x, scroll y.
    const float* GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(float x, float y, float scrollX, float scrollY);
    // Adds a wheel scroll to this frame's (cleared with the frame's input).
    void AddMouseScroll(float scrollX, float scrollY);
    const float* GetMousePosition() const { return m_MousePosition; }
    void SetMousePosition(float x, float y);

    const std::string& GetInputString() const { return m_InputString; }
    void AppendInputString(const std::string& text) { m_InputString += text; }
    const std::string& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionCursorPos(float x, float y);
    const float* GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetIMECompositionMode(int32_t mode) { m_IMECompositionMode = mode; }
    int32_t GetIMECompositionMode() const { return m_IMECompositionMode; }

    bool IsResetRequested() const { return m_ResetRequested; }
    void RequestReset() { m_ResetRequested = true; }
    void ClearResetRequest() { m_ResetRequested = false; }
    bool IsQuitRequested() const { return m_QuitRequested; }
    void SetQuitRequested(bool quit) { m_QuitRequested = quit; }

    std::vector<InputAxis>& GetAxes() { return m_Axes; }
    const std::vector<InputAxis>& GetAxes() const { return m_Axes; }

private:
    static bool TestKey(const uint32_t (&bits)[kKeyWords], int32_t code);
    static void SetBit(uint32_t (&bits)[kKeyWords], int32_t code, bool on);
    void AddDefaultAxes();

    std::vector<InputAxis> m_Axes;
    uint32_t m_HeldKeys[kKeyWords] = {};
    uint32_t m_PressedKeys[kKeyWords] = {};
    uint32_t m_ReleasedKeys[kKeyWords] = {};
    float m_MouseDelta[4] = {};
    float m_MousePosition[2] = {};
    float m_Joysticks[kJoystickRows][kJoystickAxes] = {};
    std::string m_InputString;
    std::string m_CompositionString;
    float m_CompositionCursorPos[2] = {};
    int32_t m_IMECompositionMode = 0;
    bool m_ResetRequested = false;
    bool m_QuitRequested = false;
};

InputManager& GetInputManager();
InputManager* GetInputManagerPtr();

// Script-facing queries with the checks scripts rely on: a code outside 0...569 raises
// "Invalid KeyCode enum." (code 0 answers false); an unknown key name raises
// "Input Key named: %s is unknown". Raising goes through the scripting slot; without a
// scripting layer the text is logged as an error and the answer is false.
bool ScriptGetKeyInt(int32_t code);
bool ScriptGetKeyDownInt(int32_t code);
bool ScriptGetKeyUpInt(int32_t code);
bool ScriptGetKeyUpString(const char* name);
