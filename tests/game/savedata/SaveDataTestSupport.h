#pragma once
// Start-up shared by the save-data tests: the managed runtime with the save-data classes
// in a game image, and helpers for managed bytes and exceptions.

#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Managed.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace SaveDataTest
{
void EnsureSaveDataRuntime();

System::ByteArray* Bytes(const std::string& text);
// Managed text of UTF-8, and an object array of the values.
System::String* Str(const std::string& utf8);
System::ObjectArray* Objects(std::initializer_list<System::Object*> values);
std::string Text(const System::ByteArray* bytes);

// The managed exception fn raises as "Namespace.Class: message"; "" when none.
template <class Fn> std::string RaisedBy(Fn&& fn)
{
    try
    {
        fn();
    }
    catch (const Managed::ManagedException& e)
    {
        System::Object* error = e.Object();
        return Managed::GetClassFullName(error->m_Class) + ": " + Managed::ToUtf8(Managed::GetExceptionMessage(error));
    }
    return "";
}

class SaveDataFixture : public testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureSaveDataRuntime(); }
};
} // namespace SaveDataTest
