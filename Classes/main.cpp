// Process entry of the player.
#include "Runtime/Logging/LogAssert.h"

#include <csignal>
#include <cstring>

namespace
{
void PrintHelp()
{
    ConsolePrintf("Usage: zozez [options]\n"
                  "  -batchmode          run headless: no window, no audio output\n"
                  "  -automated          play the built-in demonstration without input\n"
                  "  --help              print this text\n");
}
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-help") == 0)
        {
            PrintHelp();
            return 0;
        }
    }
    ConsolePrintf("-> registered mono modules %p\n", (void*)nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    ConsolePrintf("-> applicationDidFinishLaunching()\n");
    return 0;
}
