#pragma once
// The main of the test players: the player with one more managed assembly, which the
// register function creates. "--build-data SOURCE OUTPUT" builds a Data folder as
// zozez-data does, with that assembly's scripts known, and returns its status; a player run
// ends the process as the shipped player does.

int RunTestPlayer(int argc, char** argv, void (*registerAssembly)());
