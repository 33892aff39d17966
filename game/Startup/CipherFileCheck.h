#pragma once
// CipherFileCheck: a start-up script that proves the protected-file path end to end. On
// start it looks for m_FileName in the persistent data folder: when the file is there it
// checks the digest, decrypts it and logs the text; otherwise it encrypts m_Text under the
// progress password and writes the file (20-byte SHA-1 digest, then the ciphertext)
// through a temporary file. Main thread.

#include "managed/engine/MonoBehaviour.h"

class CipherFileCheck : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CipherFileCheck, ZozezEngine::MonoBehaviour);

public:
    // File name inside the persistent data folder.
    ZZ_FIELD(System::String*, m_FileName);
    // The text written on the first run.
    ZZ_FIELD(System::String*, m_Text);

    void Start();
    ZZ_METHOD(Start);
};
