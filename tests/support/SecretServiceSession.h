#pragma once
// A private Secret Service for keychain tests: its own D-Bus session (no service activation)
// and Debian's gnome-keyring daemon with a login keyring unlocked by a test password, kept
// in a scratch folder. The process's session-bus address points at it from Start on; the
// keyring daemon can be stopped and started again on the same bus. Main-thread use.

#include <string>
#include <sys/types.h>

class SecretServiceSession
{
public:
    SecretServiceSession() = default;
    ~SecretServiceSession();
    SecretServiceSession(const SecretServiceSession&) = delete;
    SecretServiceSession& operator=(const SecretServiceSession&) = delete;

    // One session for the whole test program, started on first use (a process keeps the
    // first session bus it connects to, so tests share it).
    static SecretServiceSession& Shared();
    static bool SharedStarted();

    // False with a reason in Error() when a daemon could not be started.
    bool Start();
    bool IsRunning() const { return m_Bus > 0 && m_Keyring > 0; }
    bool StartKeyring();
    void StopKeyring();
    void Stop();

    // The folder that holds the keyring files.
    const std::string& KeyringFolder() const { return m_DataFolder; }
    const std::string& Error() const { return m_Error; }

private:
    bool StartKeyringOnce();
    bool WaitForName(const char* name, bool present);

    std::string m_Folder;
    std::string m_DataFolder;
    std::string m_Address;
    std::string m_Error;
    pid_t m_Bus = -1;
    pid_t m_Keyring = -1;
};
