/*
 * Runs two child daemons, a message bus on a socket in a scratch folder and a keyring daemon that
 * talks over it. Start prepares the folder, the bus and its address, then calls StartKeyring,
 * which relies on all three, so it can be called alone only after Start has got that far.
 * Readiness is found by polling: the socket file for the bus, shell runs of dbus-send for the
 * keyring. A process id of -1 means no such child, and the stop and retry code goes by that.
 */
#include "tests/support/SecretServiceSession.h"

#include "tests/support/TestEnvironment.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace
{
const char kPassword[] = "zozez-test-keyring";

pid_t SpawnWithInput(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                     const std::string& input, const std::string& outputFile)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    // The child must not keep its own copy of the write end, or it would never see the end of its
    // input.
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Has to follow the opening of the output file: descriptor 2 copies whatever 1 is at that
    // moment, so both streams land in the log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The given variables replace inherited ones: a child's getenv finds the first entry.
    std::vector<std::string> env(environment);
    for (char** e = environ; *e != nullptr; ++e)
    {
        const std::string entry(*e);
        // The name keeps its "=", so a given "HOME=/x" replaces "HOME=/y" but leaves "HOMEPAGE=z"
        // alone.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool given = false;
        for (const std::string& set : environment)
            given = given || set.compare(0, name.size(), name) == 0;
        if (!given)
            env.push_back(entry);
    }
    std::vector<char*> envp;
    // These pointers go into env's own strings, so env must not change from here until the spawn.
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[0]);
    if (result == 0 && !input.empty())
    {
        const ssize_t ignored = write(pipeEnds[1], input.data(), input.size());
        (void)ignored;
    }
    // Closing the last write end ends the child's input, right after the text or at once when
    // there is none.
    close(pipeEnds[1]);
    return result == 0 ? pid : -1;
}

void EndChild(pid_t& pid)
{
    // Also guards kill, for which 0 and -1 do not mean one process but a whole group or every
    // process it may signal.
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    // Blocks until the child has exited and reaps it, so no zombie remains and the id can be
    // forgotten.
    waitpid(pid, &status, 0);
    pid = -1;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}
} // namespace

namespace
{
bool g_SharedStarted = false;
}

SecretServiceSession& SecretServiceSession::Shared()
{
    static SecretServiceSession session;
    if (!g_SharedStarted)
    {
        // Set before Start and whatever its result: a failed start is not repeated by later calls,
        // and SharedStarted tells only that one was tried. Callers learn the outcome from
        // IsRunning and Error.
        g_SharedStarted = true;
        session.Start();
    }
    return session;
}

bool SecretServiceSession::SharedStarted()
{
    return g_SharedStarted;
}

SecretServiceSession::~SecretServiceSession()
{
    Stop();
}

bool SecretServiceSession::Start()
{
    m_Folder = MakeTestTempDir("secret-service");
    m_DataFolder = m_Folder + "/data";
    mkdir(m_DataFolder.c_str(), 0700);
    mkdir((m_Folder + "/run").c_str(), 0700);
    const std::string socket = m_Folder + "/bus";
    const std::string config = m_Folder + "/bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig><type>session</type><listen>unix:path="
                          << socket
                          << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                             "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                             "<allow own=\"*\"/></policy></busconfig>\n";
    // With --nofork the daemon stays the direct child, so m_Bus is the process that EndChild
    // signals and reaps.
    m_Bus = SpawnWithInput({"dbus-daemon", "--nofork", "--config-file=" + config}, {}, "", m_Folder + "/bus.log");
    if (m_Bus < 0)
    {
        m_Error = "dbus-daemon could not be started";
        return false;
    }
    // Waits up to 200 times 10 ms, about two seconds, for the socket to appear.
    for (int i = 0; i < 200 && access(socket.c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (access(socket.c_str(), F_OK) != 0)
    {
        m_Error = "dbus-daemon did not listen: " + ReadFile(m_Folder + "/bus.log");
        return false;
    }
    m_Address = "unix:path=" + socket;
    setenv("DBUS_SESSION_BUS_ADDRESS", m_Address.c_str(), 1);
    return StartKeyring();
}

bool SecretServiceSession::StartKeyring()
{
    // gnome-keyring-daemon can abort on a GLib assertion when a client asks for the collection
    // while it is still opening it (seen on loaded machines): a daemon that died is started again.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        if (StartKeyringOnce())
            return true;
        int status = 0;
        // Collects a daemon that died after the last look. One that is still alive but not ready
        // is a real failure and is not retried; m_Keyring keeps its id so that Stop can end it.
        if (m_Keyring > 0 && waitpid(m_Keyring, &status, WNOHANG) == m_Keyring)
            m_Keyring = -1;
        if (m_Keyring > 0)
            return false;
        // The dead daemon's name must be gone from the bus first, or the next attempt could take
        // it for its own registration.
        WaitForName("org.freedesktop.secrets", false);
    }
    return false;
}

bool SecretServiceSession::StartKeyringOnce()
{
    m_Keyring = SpawnWithInput({"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
                               {"DBUS_SESSION_BUS_ADDRESS=" + m_Address, "XDG_DATA_HOME=" + m_DataFolder,
                                "XDG_RUNTIME_DIR=" + m_Folder + "/run", "HOME=" + m_Folder},
                               kPassword, m_Folder + "/keyring.log");
    if (m_Keyring < 0)
    {
        m_Error = "gnome-keyring-daemon could not be started";
        return false;
    }
    if (!WaitForName("org.freedesktop.secrets", true))
    {
        m_Error = "gnome-keyring-daemon did not register: " + ReadFile(m_Folder + "/keyring.log");
        return false;
    }
    // The name comes before the login keyring is open: wait for an unlocked default collection.
    const std::string command = "dbus-send --bus='" + m_Address +
                                "' --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets/aliases/default "
                                "org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Collection "
                                "string:Locked 2>/dev/null | grep -q 'boolean false'";
    for (int i = 0; i < 300; ++i)
    {
        // The shell returns the status of the last command in the pipe, so 0 means grep found the
        // line; an error reply counts as not yet unlocked.
        if (std::system(command.c_str()) == 0)
            return true;
        int status = 0;
        if (waitpid(m_Keyring, &status, WNOHANG) == m_Keyring)
        {
            // Marks the daemon as dead and already reaped, which lets StartKeyring try again.
            m_Keyring = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_Error = "the test keyring was not unlocked: " + ReadFile(m_Folder + "/keyring.log");
    return false;
}

void SecretServiceSession::StopKeyring()
{
    EndChild(m_Keyring);
    // Returns once the bus has dropped the name or the wait runs out, so a following StartKeyring
    // does not meet the old owner.
    WaitForName("org.freedesktop.secrets", false);
}

void SecretServiceSession::Stop()
{
    // The keyring daemon ends first, while the bus it is connected to still runs.
    EndChild(m_Keyring);
    EndChild(m_Bus);
}

bool SecretServiceSession::WaitForName(const char* name, bool present)
{
    const std::string command = "dbus-send --bus='" + m_Address +
                                "' --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "
                                "org.freedesktop.DBus.NameHasOwner string:" +
                                name + " 2>/dev/null | grep -q 'boolean true'";
    for (int i = 0; i < 300; ++i)
    {
        // A failed dbus-send also reads as "no owner", so waiting for absence succeeds at once
        // when the bus cannot be reached.
        const bool has = std::system(command.c_str()) == 0;
        if (has == present)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
