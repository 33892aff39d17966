#pragma once
// The user's music player: the media players of the desktop session, reached as MPRIS
// players ("org.mpris.MediaPlayer2.*") on the session bus. Without a session bus there is
// none and nothing happens; no bus is ever started for it. Main thread.

namespace MediaPlayer
{

// Asks every music player of the session to pause; returns without waiting for them.
void PauseMusicPlayer();

} // namespace MediaPlayer
