#include "Runtime/Player/InputManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ScriptingHooks.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Time/TimeManager.h"

#include <cmath>
#include <cstdio>

namespace
{
struct DefaultAxis
{
    const char* name;
    int32_t type;
    const char* positive;
    const char* negative;
    const char* altPositive;
    const char* altNegative;
    int32_t axis;
    float gravity;
    float dead;
    float sensitivity;
    bool snap;
    bool invert;
};

// The axes a new manager (and Reset) starts with, in order.
const DefaultAxis kDefaultAxes[] = {
    {"Horizontal", 0, "right", "left", "d", "a", 0, 3.0F, 0.001F, 3.0F, true, false},
    {"Vertical", 0, "up", "down", "w", "s", 0, 3.0F, 0.001F, 3.0F, true, false},
    {"Fire1", 0, "left ctrl", nullptr, "mouse 0", nullptr, 0, 1000.0F, 0.001F, 1000.0F, false, false},
    {"Fire2", 0, "left alt", nullptr, "mouse 1", nullptr, 0, 1000.0F, 0.001F, 1000.0F, false, false},
    {"Fire3", 0, "left cmd", nullptr, "mouse 2", nullptr, 0, 1000.0F, 0.001F, 1000.0F, false, false},
    {"Jump", 0, "space", nullptr, nullptr, nullptr, 0, 1000.0F, 0.001F, 1000.0F, false, false},
    {"Mouse X", 1, nullptr, nullptr, nullptr, nullptr, 0, 0.0F, 0.0F, 0.1F, false, false},
    {"Mouse Y", 1, nullptr, nullptr, nullptr, nullptr, 1, 0.0F, 0.0F, 0.1F, false, false},
    {"Mouse ScrollWheel", 1, nullptr, nullptr, nullptr, nullptr, 2, 0.0F, 0.0F, 0.1F, false, false},
    {"Horizontal", 2, nullptr, nullptr, nullptr, nullptr, 0, 0.0F, 0.19F, 1.0F, false, false},
    {"Vertical", 2, nullptr, nullptr, nullptr, nullptr, 1, 0.0F, 0.19F, 1.0F, false, true},
    {"Fire1", 0, "joystick button 0", nullptr, nullptr, nullptr, 0, 1000.0F, 0.001F, 1000.0F, false, false},
    {"Fire2", 0, "joystick button 1", nullptr, nullptr, nullptr, 0, 1000.0F, 0.001F, 1000.0F, false, false},
    {"Fire3", 0, "joystick button 2", nullptr, nullptr, nullptr, 0, 1000.0F, 0.001F, 1000.0F, false, false},
    {"Jump", 0, "joystick button 3", nullptr, nullptr, nullptr, 0, 1000.0F, 0.001F, 1000.0F, false, false},
    {"Submit", 0, "return", nullptr, "joystick button 0", nullptr, 0, 1000.0F, 0.001F, 1000.0F, false, false},
    {"Submit", 0, "enter", nullptr, "space", nullptr, 0, 1000.0F, 0.001F, 1000.0F, false, false},
    {"Cancel", 0, "escape", nullptr, "joystick button 1", nullptr, 0, 1000.0F, 0.001F, 1000.0F, false, false},
};
static_assert(sizeof(kDefaultAxes) / sizeof(kDefaultAxes[0]) == 18, "eighteen default axes");

int32_t KeyOrNone(const char* name)
{
    return name != nullptr ? StringToKey(name) : 0;
}

// A button field stored as its key name: written from the code, read back through the
// name table (an unknown name reads as 0).
template <class TransferFunction>
void TransferKeyName(TransferFunction& transfer, int32_t& code, const char* name)
{
    std::string keyName;
    if constexpr (TransferFunction::kIsWriting)
        keyName = KeyToString(code);
    transfer.Transfer(keyName, name, kMetaFlagSettingsField);
    if constexpr (TransferFunction::kIsReading)
        code = StringToKey(keyName);
}

float ActiveDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0F;
}

void RaiseInputException(const char* message)
{
    const ScriptingHooks& hooks = GetScriptingHooks();
    if (hooks.raiseException != nullptr)
        hooks.raiseException("ZozezEngine", "ZozezException", message);
    else
        ZZ_LOG_ERROR("%s", message);
}

InputManager* CheckedInputManager()
{
    InputManager* input = GetInputManagerPtr();
    ZZ_FAIL_COND_V(input == nullptr, nullptr, "query input only while the engine runs");
    return input;
}
} // namespace

template <class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(descriptiveName, "descriptiveName");
    transfer.Transfer(descriptiveNegativeName, "descriptiveNegativeName");
    TransferKeyName(transfer, negativeButton, "negativeButton");
    TransferKeyName(transfer, positiveButton, "positiveButton");
    TransferKeyName(transfer, altNegativeButton, "altNegativeButton");
    TransferKeyName(transfer, altPositiveButton, "altPositiveButton");
    transfer.Transfer(gravity, "gravity");
    transfer.Transfer(dead, "dead");
    transfer.Transfer(sensitivity, "sensitivity", kMetaFlagSettingsField);
    transfer.Transfer(snap, "snap");
    transfer.Transfer(invert, "invert");
    transfer.Align();
    transfer.Transfer(type, "type", kMetaFlagSettingsField);
    transfer.Transfer(axis, "axis");
    transfer.Transfer(joyNum, "joyNum");
}

void InputAxis::Update(const InputManager& input, float deltaTime)
{
    // The stored value is the uninverted one, so an inverted axis never drifts.
    if (invert)
        value = -value;
    switch (type)
    {
    case kJoystickAxis:
    {
        rawValue = input.GetJoystickPosition(joyNum, axis);
        const float v = rawValue * sensitivity;
        if (v > 1.0F)
            value = 1.0F;
        else if (v < -1.0F)
            value = -1.0F;
        else if (v > -dead && v < dead)
            value = 0.0F;
        else if (v >= dead)
            value = (v - dead) / (1.0F - dead);
        else
            value = -((-v - dead) / (1.0F - dead));
        break;
    }
    case kMouseMovement:
    {
        const float* delta = input.GetMouseDelta();
        const float d = axis == 0 ? delta[0] : axis == 1 ? delta[1] : axis == 3 ? delta[2] : delta[3];
        rawValue = d;
        value = d * sensitivity;
        break;
    }
    case kKeyOrButton:
    {
        const bool pos = input.IsKeyPressed(positiveButton) || input.IsKeyPressed(altPositiveButton);
        const bool neg = input.IsKeyPressed(negativeButton) || input.IsKeyPressed(altNegativeButton);
        rawValue = 0.0F;
        if (pos && neg)
            break;
        if (pos)
        {
            if (snap && value < 0.0F)
                value = 0.0F;
            else
            {
                value += sensitivity * deltaTime;
                if (value < 0.0F)
                    value += gravity * deltaTime;
            }
            value = std::min(value, 1.0F);
            rawValue = 1.0F;
        }
        else if (neg)
        {
            if (snap && value > 0.0F)
                value = 0.0F;
            else
            {
                value -= sensitivity * deltaTime;
                if (value > 0.0F)
                    value -= gravity * deltaTime;
            }
            value = std::max(value, -1.0F);
            rawValue = -1.0F;
        }
        else if (gravity != 0.0F)
        {
            // Back towards 0 without crossing it.
            if (value > 0.0F)
                value = std::max(0.0F, value - gravity * deltaTime);
            else if (value < 0.0F)
                value = std::min(0.0F, value + gravity * deltaTime);
        }
        break;
    }
    default:
        break;
    }
    if (invert)
    {
        value = -value;
        rawValue = -rawValue;
    }
}

ZZ_IMPLEMENT_OBJECT_CLASS(InputManager, false)

template <class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes", kMetaFlagSettingsField);
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(InputManager)

InputManager::InputManager(MemoryLabel label) : GlobalGameManager(label)
{
    AddDefaultAxes();
}

void InputManager::InitializeClass()
{
    BuildKeyNameTables();
}

void InputManager::CleanupClass()
{
    FreeKeyNameTables();
}

void InputManager::AddDefaultAxes()
{
    for (const DefaultAxis& d : kDefaultAxes)
    {
        InputAxis axis(d.name);
        axis.type = d.type;
        axis.positiveButton = KeyOrNone(d.positive);
        axis.negativeButton = KeyOrNone(d.negative);
        axis.altPositiveButton = KeyOrNone(d.altPositive);
        axis.altNegativeButton = KeyOrNone(d.altNegative);
        axis.axis = d.axis;
        axis.gravity = d.gravity;
        axis.dead = d.dead;
        axis.sensitivity = d.sensitivity;
        axis.snap = d.snap;
        axis.invert = d.invert;
        m_Axes.push_back(axis);
    }
}

void InputManager::Reset()
{
    Super::Reset();
    m_Axes.clear();
    m_InputString.clear();
    AddDefaultAxes();
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInputAxes();
}

bool InputManager::TestKey(const uint32_t (&bits)[kKeyWords], int32_t code)
{
    if (!IsValidKeyCode(code))
        return false;
    return (bits[code >> 5] >> (code & 31)) & 1u;
}

void InputManager::SetBit(uint32_t (&bits)[kKeyWords], int32_t code, bool on)
{
    const uint32_t mask = 1u << (code & 31);
    if (on)
        bits[code >> 5] |= mask;
    else
        bits[code >> 5] &= ~mask;
}

void InputManager::SetKeyState(int32_t code, bool down)
{
    ZZ_FAIL_COND(!IsValidKeyCode(code), "pass a key code from 0 to 569");
    if (down)
    {
        if (!TestKey(m_HeldKeys, code))
            SetBit(m_PressedKeys, code, true);
        SetBit(m_HeldKeys, code, true);
    }
    else
    {
        if (TestKey(m_HeldKeys, code))
            SetBit(m_ReleasedKeys, code, true);
        SetBit(m_HeldKeys, code, false);
    }
}

bool InputManager::GetMouseButton(int button) const
{
    if (button < 0 || button >= kMouseButtonKeyCount)
        return false;
    return IsKeyPressed(kMouseButtonKeyBase + button);
}

bool InputManager::GetMouseButtonDown(int button) const
{
    if (button < 0 || button >= kMouseButtonKeyCount)
        return false;
    return GetKeyDown(kMouseButtonKeyBase + button);
}

bool InputManager::GetMouseButtonUp(int button) const
{
    if (button < 0 || button >= kMouseButtonKeyCount)
        return false;
    return GetKeyUp(kMouseButtonKeyBase + button);
}

void InputManager::SetJoystickPosition(int row, int axis, float value)
{
    if (row < 0 || row >= kJoystickRows || axis < 0 || axis >= kJoystickAxes)
        return;
    m_Joysticks[row][axis] = value;
}

float InputManager::GetJoystickPosition(int row, int axis) const
{
    if (row < 0 || row >= kJoystickRows || axis < 0 || axis >= kJoystickAxes)
        return 0.0F;
    return m_Joysticks[row][axis];
}

float InputManager::GetAxis(const std::string& name) const
{
    float best = 0.0F;
    for (const InputAxis& axis : m_Axes)
        if (axis.name == name && std::fabs(axis.value) > std::fabs(best))
            best = axis.value;
    return best;
}

float InputManager::GetAxisRaw(const std::string& name) const
{
    float best = 0.0F;
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.name != name)
            continue;
        const float v = axis.type == InputAxis::kKeyOrButton ? axis.rawValue : axis.value;
        if (std::fabs(v) > std::fabs(best))
            best = v;
    }
    return best;
}

bool InputManager::GetButtonDown(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
    {
        if (axis.type != InputAxis::kKeyOrButton || axis.name != name)
            continue;
        if (GetKeyDown(axis.positiveButton) || GetKeyDown(axis.negativeButton) ||
            GetKeyDown(axis.altPositiveButton) || GetKeyDown(axis.altNegativeButton))
            return true;
    }
    return false;
}

bool InputManager::HasAxis(const std::string& name) const
{
    for (const InputAxis& axis : m_Axes)
        if (axis.name == name)
            return true;
    return false;
}

void InputManager::SetMouseDelta(float x, float y, float scrollX, float scrollY)
{
    m_MouseDelta[0] = x;
    m_MouseDelta[1] = y;
    m_MouseDelta[2] = scrollX;
    m_MouseDelta[3] = scrollY;
}

void InputManager::AddMouseScroll(float scrollX, float scrollY)
{
    m_MouseDelta[2] += scrollX;
    m_MouseDelta[3] += scrollY;
}

void InputManager::SetMousePosition(float x, float y)
{
    m_MousePosition[0] = x;
    m_MousePosition[1] = y;
}

void InputManager::SetCompositionCursorPos(float x, float y)
{
    m_CompositionCursorPos[0] = x;
    m_CompositionCursorPos[1] = y;
}

void InputManager::ProcessInput()
{
    // Row 0 holds, per axis, the strongest deflection of any joystick.
    for (int a = 0; a < kJoystickAxes; ++a)
    {
        m_Joysticks[0][a] = 0.0F;
        for (int row = 1; row < kJoystickRows; ++row)
            if (std::fabs(m_Joysticks[row][a]) > std::fabs(m_Joysticks[0][a]))
                m_Joysticks[0][a] = m_Joysticks[row][a];
    }
    // A key axis at rest stays at rest while no key is down or pressed: its update would
    // change nothing, so a frame without input devices costs next to nothing here.
    bool keysIdle = true;
    for (int i = 0; i < kKeyWords && keysIdle; ++i)
        keysIdle = (m_HeldKeys[i] | m_PressedKeys[i]) == 0;
    const float dt = ActiveDeltaTime();
    for (InputAxis& axis : m_Axes)
    {
        if (keysIdle && axis.type == InputAxis::kKeyOrButton && axis.value == 0.0F && axis.rawValue == 0.0F)
            continue;
        axis.Update(*this, dt);
    }
}

void InputManager::ClearFrameInput()
{
    for (int i = 0; i < kKeyWords; ++i)
    {
        m_PressedKeys[i] = 0;
        m_ReleasedKeys[i] = 0;
    }
    SetMouseDelta(0.0F, 0.0F, 0.0F, 0.0F);
    m_InputString.clear();
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
    {
        axis.value = 0.0F;
        axis.rawValue = 0.0F;
    }
    for (int i = 0; i < kKeyWords; ++i)
        m_HeldKeys[i] = m_PressedKeys[i] = m_ReleasedKeys[i] = 0;
    for (auto& row : m_Joysticks)
        for (float& v : row)
            v = 0.0F;
    SetMouseDelta(0.0F, 0.0F, 0.0F, 0.0F);
}

InputManager& GetInputManager()
{
    InputManager* input = GetInputManagerPtr();
    ZZ_ASSERT(input != nullptr);
    return *input;
}

InputManager* GetInputManagerPtr()
{
    Object* manager = GetManagerFromContext(ManagerContext::kInputManager);
    return manager != nullptr && manager->GetClassID() == InputManager::kClassID ? static_cast<InputManager*>(manager)
                                                                                 : nullptr;
}

bool ScriptGetKeyDownInt(int32_t code)
{
    if (!IsValidKeyCode(code))
    {
        RaiseInputException("Invalid KeyCode enum.");
        return false;
    }
    InputManager* input = CheckedInputManager();
    return code != 0 && input != nullptr && input->GetKeyDown(code);
}

bool ScriptGetKeyInt(int32_t code)
{
    if (!IsValidKeyCode(code))
    {
        RaiseInputException("Invalid KeyCode enum.");
        return false;
    }
    InputManager* input = CheckedInputManager();
    return code != 0 && input != nullptr && input->GetKey(code);
}

bool ScriptGetKeyUpInt(int32_t code)
{
    if (!IsValidKeyCode(code))
    {
        RaiseInputException("Invalid KeyCode enum.");
        return false;
    }
    InputManager* input = CheckedInputManager();
    return code != 0 && input != nullptr && input->GetKeyUp(code);
}

bool ScriptGetKeyUpString(const char* name)
{
    const int32_t code = StringToKey(name);
    if (code == 0)
    {
        char message[512];
        std::snprintf(message, sizeof(message), "Input Key named: %s is unknown", name != nullptr ? name : "");
        RaiseInputException(message);
        return false;
    }
    InputManager* input = CheckedInputManager();
    return input != nullptr && input->GetKeyUp(code);
}
