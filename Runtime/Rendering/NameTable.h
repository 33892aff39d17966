#pragma once
// The global table of constant object names: interned names that match an entry point at
// it instead of allocating. Created at start-up with "" and "TextMesh", freed at shut-down.
// Main thread.

namespace NameTable
{
// Creates the table (idempotent) and installs it as the interned names' constant lookup.
void Initialize();
// Uninstalls the lookup and frees the table.
void Cleanup();
// The table's own copy of a text (byte comparison), or null.
const char* Find(const char* text);
// Appends a copy; returns it.
const char* Add(const char* text);
} // namespace NameTable
