// Process entry of the player: the player's body with the engine's and the game's scripts.

#include "Classes/PlayerMain.h"

int main(int argc, char** argv)
{
    return RunPlayerMain(argc, argv, nullptr);
}
