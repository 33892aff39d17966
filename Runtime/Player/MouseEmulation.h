#pragma once
// Turns the published touches into the input manager's mouse: one finger holds mouse
// button 0, two fingers buttons 0 and 1, three all three; the mouse position is the
// average of the visible touches; GUI mouse events (move, drag, down, up) go to the GUI
// event queue. Runs at the end of AdvanceTouchFrame. Main thread.

// One emulation step (skipped without an input manager).
void EmulateMouseFromTouches();
// Forgets the state kept between frames (shutdown and tests).
void ResetMouseEmulation();
