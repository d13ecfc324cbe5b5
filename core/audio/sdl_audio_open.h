// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace voxtrel::audio {

// SDL's audio callback: the device's buffer of `length` bytes, to fill (output) or read (capture).
using SdlAudioCallback = void (*)(void* userdata, unsigned char* stream, int length);

// Opens SDL's default output or capture device at the program's format (24,000 Hz mono 16-bit, SDL
// converting to and from the hardware's), `frames` samples a callback, and starts it. Raises
// AudioDeviceError (from sdl_audio_device.h) with SDL's reason when it cannot. SDL's own signal handlers
// stay off: the program answers SIGINT and SIGTERM itself.
[[nodiscard]] unsigned int openSdlAudio(bool capture, int frames, SdlAudioCallback callback, void* userdata);
// Stops the callback and releases the device.
void closeSdlAudio(unsigned int device) noexcept;

}  // namespace voxtrel::audio
