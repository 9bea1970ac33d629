// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound engine settles for the whole process: how its streams are named in the
// system's volume control, and whether a sound thread had to be left behind.
#pragma once


// The game's name and icon for the streams of this process, in the form PulseAudio (and
// PipeWire's PulseAudio server) reads from the environment when a client connects, so that
// Qt Multimedia's effects stream carries them too. Must run before the first connection; a
// name the user set in the environment is kept.
void NameSoundStreams();

// A sound thread is stuck on a sound server that stopped answering and has been left behind.
// It may still hold the server's client library when the program ends, so the program ends
// without running the library's exit code (nothing is saved, so nothing is lost).
void AbandonSoundThread();
bool SoundThreadsAbandoned();

