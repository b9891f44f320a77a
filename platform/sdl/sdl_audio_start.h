// The sound device opens on a thread of its own (see sdl_audio.cpp). Only
// files in this directory and the layer's tests include this.
#ifndef COILRUSH_SDL_AUDIO_START_H
#define COILRUSH_SDL_AUDIO_START_H

namespace sdlplatform {

// True from InitAudioDevice until the device has opened or failed to, and
// the sounds asked for meanwhile have been decoded.
bool IsAudioDeviceOpening();

}  // namespace sdlplatform

#endif
