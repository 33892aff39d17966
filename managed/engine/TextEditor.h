#pragma once
// TextEditor: the editing state of one GUI text field (text, cursor and selection, focus, the
// scroll offset that keeps the cursor visible) with select-all, deleting and replacing the
// selection, and copy and paste through the system copy buffer. The touch-screen text field
// keeps one per control as its state object. Main thread.

#include "managed/engine/GUIStyle.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Rect.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/Vector2.h"

namespace ZozezEngine
{
class TextEditor : public System::Object
{
    ZZ_CLASS(TextEditor, System::Object);

public:
    ZZ_FIELD(TouchScreenKeyboard*, keyboardOnScreen);
    ZZ_FIELD(int32_t, cursorIndex);
    ZZ_FIELD(int32_t, selectIndex);
    ZZ_FIELD(int32_t, controlID);
    ZZ_FIELD(GUIContent*, content);
    ZZ_FIELD(GUIStyle*, style);
    ZZ_FIELD(Rect, position);
    ZZ_FIELD(bool, multiline);
    ZZ_FIELD(bool, hasHorizontalCursorPos);
    ZZ_FIELD(bool, isPasswordField);
    ZZ_PRIVATE_FIELD(bool, m_HasFocus);
    ZZ_FIELD(Vector2, scrollOffset);
    ZZ_PRIVATE_FIELD(bool, m_TextHeightPotentiallyChanged);
    ZZ_FIELD(Vector2, graphicalCursorPos);
    ZZ_PRIVATE_FIELD(int32_t, m_AltCursorIndex);
    ZZ_PRIVATE_FIELD(System::String*, m_BackupText);
    ZZ_PRIVATE_FIELD(int32_t, m_BackupCursorIndex);
    ZZ_PRIVATE_FIELD(int32_t, m_BackupSelectIndex);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static TextEditor* New();

    bool get_hasFocus() const { return m_HasFocus; }
    ZZ_METHOD(get_hasFocus);
    System::String* get_text();
    ZZ_METHOD(get_text);
    void ClearCursorPos();
    ZZ_METHOD(ClearCursorPos);
    void OnFocus();
    ZZ_METHOD(OnFocus);
    void OnLostFocus();
    ZZ_METHOD(OnLostFocus);
    void SelectAll();
    ZZ_METHOD(SelectAll);
    bool DeleteSelection();
    ZZ_METHOD(DeleteSelection);
    void ReplaceSelection(System::String* replace);
    ZZ_METHOD(ReplaceSelection);
    void Copy();
    ZZ_METHOD(Copy);
    bool Paste();
    ZZ_METHOD(Paste);
    void SaveBackup();
    ZZ_METHOD(SaveBackup);
    void ClampPos();
    ZZ_METHOD(ClampPos);
    void UpdateScrollOffsetIfNeeded();
    ZZ_METHOD(UpdateScrollOffsetIfNeeded);
    void UpdateScrollOffset();
    ZZ_METHOD(UpdateScrollOffset);
};
} // namespace ZozezEngine
