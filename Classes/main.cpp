// Process entry of the player: the player's body with the engine's and the game's scripts,
// then the end an application gets from its platform.

#include "Classes/PlayerMain.h"
#include "Runtime/Player/PlayerStartup.h"

int main(int argc, char** argv)
{
    EndPlayerProcess(RunPlayerMain(argc, argv, nullptr));
}
