// Sounds and the music stream over SDL2_mixer. Every call is harmless when
// the device could not be opened or the file could not be loaded: an empty
// Sound or Music simply plays nothing.

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sdl_environment.h"
#include "sdl_platform.h"

using sdlplatform::Platform;

namespace {

constexpr int MIXER_FREQUENCY = 44100;
constexpr int MIXER_CHANNELS = 2;
// Samples per mixer callback: large enough that decoding stays cheap, small
// enough that a bite sounds on the frame it is played.
constexpr int MIXER_CHUNK_SIZE = 1024;

// The silent driver's thread wakes once per chunk to mix what nobody hears:
// a long chunk lets it sleep.
constexpr int SILENT_CHUNK_SIZE = 8192;

Mix_Music *currentMusic = nullptr;  // the stream PlayMusicStream last started

bool IsSilentDriver() {
    const char *driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr && SDL_strcasecmp(driver, "dummy") == 0;
}

bool OpenMixer() {
    const int chunkSize = IsSilentDriver() ? SILENT_CHUNK_SIZE : MIXER_CHUNK_SIZE;
    return Mix_OpenAudio(MIXER_FREQUENCY, MIX_DEFAULT_FORMAT, MIXER_CHANNELS, chunkSize) == 0;
}

// A machine without a sound card still loads and "plays" everything through
// SDL's silent dummy driver, so the game behaves the same there.
bool StartSilentDriver() {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

bool OpenDummyMixer() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return StartSilentDriver() && OpenMixer();
}

std::string JoinedWithCommas(const std::vector<std::string> &names) {
    std::string joined;
    for (const std::string &name : names) {
        joined += (joined.empty() ? "" : ",") + name;
    }
    return joined;
}

// Starts SDL's audio on the drivers that may reach a speaker here. The
// driver named in SDL_AUDIODRIVER is taken as it is; otherwise drivers that
// cannot reach anything are left out, so a machine with no sound at all goes
// straight to the silent driver instead of waiting for ALSA to give up.
// whySilent says why, when the silent driver had to be used.
bool StartAudioOutput(std::string &whySilent) {
    const char *requested = SDL_getenv("SDL_AUDIODRIVER");
    if (requested != nullptr && requested[0] != '\0') {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            return true;
        }
        sdlplatform::ReportSoundOff(std::string("SDL_AUDIODRIVER=") + requested + ": " +
                                    SDL_GetError());
        return false;
    }
    // SDL tries a comma-separated list in order and keeps the first that starts.
    const sdlplatform::SoundDevices devices = sdlplatform::FindSoundDevices();
    const std::string drivers = JoinedWithCommas(
        sdlplatform::AudioDriversWorthTrying(sdlplatform::CompiledInAudioDrivers(), devices));
    if (!drivers.empty()) {
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            return true;
        }
    }
    whySilent = std::string(devices.soundCards ? "no sound driver could start"
                                               : "no sound card in /dev/snd and no sound "
                                                 "server answered") +
                " (tried " + (drivers.empty() ? std::string("nothing") : drivers) + ")";
    if (StartSilentDriver()) {
        return true;
    }
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    sdlplatform::ReportSoundOff(whySilent + "; the silent driver failed too: " + SDL_GetError());
    return false;
}

int MixerVolume(float volume) {
    // NaN and negative volumes are silence; anything from 1.0 up is full level.
    if (!(volume > 0.0f)) {
        return 0;
    }
    if (volume >= 1.0f) {
        return MIX_MAX_VOLUME;
    }
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

unsigned int FramesInChunk(const Mix_Chunk *chunk) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || channels <= 0) {
        return 0;
    }
    const unsigned int bytesPerFrame =
        SDL_AUDIO_BITSIZE(format) / 8u * static_cast<unsigned int>(channels);
    return bytesPerFrame == 0 ? 0 : chunk->alen / bytesPerFrame;
}

void FillStreamFormat(AudioStream &stream) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) != 0) {
        stream.sampleRate = static_cast<unsigned int>(frequency);
        stream.sampleSize = SDL_AUDIO_BITSIZE(format);
        stream.channels = static_cast<unsigned int>(channels);
    }
}

bool IsSoundOnItsChannel(const rAudioBuffer &buffer) {
    return buffer.channel >= 0 && Mix_Playing(buffer.channel) != 0 &&
           Mix_GetChunk(buffer.channel) == buffer.chunk;
}

}  // namespace

void InitAudioDevice(void) {
    auto &audio = Platform().audio;
    if (audio.ready) {
        return;
    }
    sdlplatform::PrepareForServerConnections();
    std::string whySilent;
    if (!StartAudioOutput(whySilent)) {
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (OpenMixer()) {
        audio.ready = true;
        audio.usingDummyDriver = IsSilentDriver();
        if (audio.usingDummyDriver) {
            sdlplatform::ReportSoundOff(whySilent.empty() ? "SDL_AUDIODRIVER asks for silence"
                                                          : whySilent);
        }
        return;
    }
    // A device that is there but cannot be opened (busy, say): the silent
    // driver keeps the game behaving the same.
    const char *driver = SDL_GetCurrentAudioDriver();
    const std::string openError =
        std::string(driver != nullptr ? driver : "audio") + ": " + Mix_GetError();
    audio.usingDummyDriver = true;
    if (OpenDummyMixer()) {
        sdlplatform::ReportSoundOff(openError);
        audio.ready = true;
        return;
    }
    sdlplatform::ReportSoundOff(openError + "; the silent driver failed too: " + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    audio.usingDummyDriver = false;
}

void CloseAudioDevice(void) {
    auto &audio = Platform().audio;
    if (!audio.ready) {
        return;
    }
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    currentMusic = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // back to SDL_AUDIODRIVER or SDL's own choice
    audio = sdlplatform::AudioState{};
}

bool IsAudioDeviceReady(void) {
    return Platform().audio.ready;
}

// Sounds and music both: the music goes on playing, unheard at 0.
void SetMasterVolume(float volume) {
    Platform().masterVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (Platform().audio.ready) {
        Mix_MasterVolume(MixerVolume(volume));
        Mix_VolumeMusic(MixerVolume(volume));
    }
}

float GetMasterVolume(void) {
    return Platform().masterVolume;
}

Sound LoadSound(const char *fileName) {
    Sound sound{};
    if (!Platform().audio.ready || fileName == nullptr) {
        return sound;
    }
    Mix_Chunk *chunk = Mix_LoadWAV(fileName);
    if (chunk == nullptr) {
        SDL_Log("LoadSound %s: %s", sdlplatform::AbsolutePath(fileName).c_str(), Mix_GetError());
        return sound;
    }
    sound.stream.buffer = new rAudioBuffer{chunk, nullptr, -1, false};
    FillStreamFormat(sound.stream);
    sound.frameCount = FramesInChunk(chunk);
    return sound;
}

void UnloadSound(Sound sound) {
    rAudioBuffer *buffer = sound.stream.buffer;
    if (buffer == nullptr) {
        return;
    }
    if (buffer->chunk != nullptr) {
        Mix_FreeChunk(buffer->chunk);  // halts any channel still playing it
    }
    delete buffer;
}

void SetSoundVolume(Sound sound, float volume) {
    if (sound.stream.buffer != nullptr && sound.stream.buffer->chunk != nullptr) {
        Mix_VolumeChunk(sound.stream.buffer->chunk, MixerVolume(volume));
    }
}

// A sound has one voice: playing it again while it plays starts it over.
void PlaySound(Sound sound) {
    rAudioBuffer *buffer = sound.stream.buffer;
    if (!Platform().audio.ready || buffer == nullptr || buffer->chunk == nullptr) {
        return;
    }
    const int channel = IsSoundOnItsChannel(*buffer) ? buffer->channel : -1;
    buffer->channel = Mix_PlayChannel(channel, buffer->chunk, 0);
}

bool IsSoundPlaying(Sound sound) {
    const rAudioBuffer *buffer = sound.stream.buffer;
    return Platform().audio.ready && buffer != nullptr && buffer->chunk != nullptr &&
           IsSoundOnItsChannel(*buffer);
}

Music LoadMusicStream(const char *fileName) {
    Music music{};
    if (!Platform().audio.ready || fileName == nullptr) {
        return music;
    }
    Mix_Music *mixMusic = Mix_LoadMUS(fileName);
    if (mixMusic == nullptr) {
        SDL_Log("LoadMusicStream %s: %s", sdlplatform::AbsolutePath(fileName).c_str(),
                Mix_GetError());
        return music;
    }
    auto *buffer = new rAudioBuffer{nullptr, mixMusic, -1, true};
    music.stream.buffer = buffer;
    music.ctxData = buffer;
    music.looping = true;
    FillStreamFormat(music.stream);
    const double seconds = Mix_MusicDuration(mixMusic);
    if (seconds > 0.0) {
        music.frameCount = static_cast<unsigned int>(seconds * music.stream.sampleRate);
    }
    return music;
}

void UnloadMusicStream(Music music) {
    auto *buffer = static_cast<rAudioBuffer *>(music.ctxData);
    if (buffer == nullptr) {
        return;
    }
    if (buffer->music != nullptr) {
        if (currentMusic == buffer->music) {
            Mix_HaltMusic();
            currentMusic = nullptr;
        }
        Mix_FreeMusic(buffer->music);
    }
    delete buffer;
}

// Starting the stream that already plays leaves it playing where it is.
// With the silent driver nobody can hear the music, so it is started and held
// paused: the mixer's thread then decodes no MP3 for nothing, while the game
// still finds its music playing.
void PlayMusicStream(Music music) {
    const auto *buffer = static_cast<const rAudioBuffer *>(music.ctxData);
    const auto &audio = Platform().audio;
    if (!audio.ready || buffer == nullptr || buffer->music == nullptr) {
        return;
    }
    if (currentMusic == buffer->music && Mix_PlayingMusic() != 0) {
        if (Mix_PausedMusic() != 0 && !audio.usingDummyDriver) {
            Mix_ResumeMusic();
        }
        return;
    }
    if (Mix_PlayMusic(buffer->music, music.looping ? -1 : 0) == 0) {
        currentMusic = buffer->music;
        if (audio.usingDummyDriver) {
            Mix_PauseMusic();
        }
    }
}

// SDL_mixer feeds the device from its own callback; nothing to do per frame.
void UpdateMusicStream(Music) {}

bool IsMusicStreamPlaying(Music music) {
    const auto *buffer = static_cast<const rAudioBuffer *>(music.ctxData);
    const auto &audio = Platform().audio;
    return audio.ready && buffer != nullptr && buffer->music != nullptr &&
           currentMusic == buffer->music && Mix_PlayingMusic() != 0 &&
           (Mix_PausedMusic() == 0 || audio.usingDummyDriver);
}
