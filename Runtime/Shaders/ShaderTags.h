#pragma once
// Tag names and values of subshaders and passes turned into small ids once, through one
// process-wide registry compared ignoring ASCII case. Main thread and shader loading.

// The id of text; a new text gets the number of texts registered before it.
int GetShaderTagID(const char* text);
// The first registered spelling of an id; "<unknown tag>" for ids never handed out.
const char* GetShaderTagName(int id);
// Removes every tag (ids start again at 0).
void ClearShaderTags();
