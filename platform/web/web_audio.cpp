// Sounds and music through Web Audio. The browser fetches and decodes the
// MP3s after the game has started; a loaded Sound or Music holds the
// browser's id of it, and stays silent until its sound has arrived. Browsers
// let audio start only from a click or a key press, so nothing sounds before
// the player's first one: the music starts then, and sounds played before it
// are skipped.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <string>

#include "raylib.h"
#include "web_platform.h"

// The record behind a loaded Sound's or Music's buffer pointer.
struct rAudioBuffer {
    int id;  // the browser's sound id, never 0
};

namespace {

bool deviceOpen = false;
float masterVolume = 1.0f;

// clang-format off
EM_JS(void, OpenAudioDevice, (), { CoilrushWeb.audio.deviceOpen = true; });
EM_JS(void, CloseAudio, (), { CoilrushWeb.closeAudio(); });
EM_JS(int, LoadBrowserSound, (const char *path, bool isMusic), {
    return CoilrushWeb.loadSound(UTF8ToString(path), !!isMusic);
});
// A sound still on its way reports Web Audio's usual format and no frames.
EM_JS(int, SoundSampleRate, (int id), {
    var buffer = CoilrushWeb.soundInfo(id).buffer;
    return buffer ? buffer.sampleRate : 44100;
});
EM_JS(int, SoundChannels, (int id), {
    var buffer = CoilrushWeb.soundInfo(id).buffer;
    return buffer ? buffer.numberOfChannels : 2;
});
EM_JS(int, SoundFrames, (int id), {
    var buffer = CoilrushWeb.soundInfo(id).buffer;
    return buffer ? buffer.length : 0;
});
EM_JS(void, UnloadBrowserSound, (int id), { CoilrushWeb.unloadSound(id); });
EM_JS(void, SetBrowserVolume, (int id, float volume), { CoilrushWeb.setVolume(id, volume); });
EM_JS(void, PlayBrowserSound, (int id), { CoilrushWeb.playSound(id); });
EM_JS(void, SetBrowserMasterVolume, (float volume), { CoilrushWeb.setMasterVolume(volume); });
EM_JS(bool, IsBrowserSoundPlaying, (int id), { return CoilrushWeb.isPlaying(id); });
// clang-format on

constexpr unsigned int SAMPLE_BITS = 32;  // Web Audio works in 32-bit floats

// The browser id behind a stream, or 0 when nothing is loaded.
int SoundId(const AudioStream &stream) {
    return stream.buffer != nullptr ? stream.buffer->id : 0;
}

// Fills the stream of a sound the browser knows; returns its length in frames.
unsigned int LoadStream(const char *fileName, bool isMusic, AudioStream &stream) {
    if (!deviceOpen || fileName == nullptr) {
        return 0;
    }
    const int id = LoadBrowserSound(webplatform::BrowserAssetPath(fileName).c_str(), isMusic);
    if (id == 0) {
        return 0;
    }
    stream.buffer = new rAudioBuffer{id};
    stream.sampleRate = static_cast<unsigned int>(SoundSampleRate(id));
    stream.sampleSize = SAMPLE_BITS;
    stream.channels = static_cast<unsigned int>(SoundChannels(id));
    return static_cast<unsigned int>(SoundFrames(id));
}

void UnloadStream(const AudioStream &stream) {
    if (stream.buffer == nullptr) {
        return;
    }
    UnloadBrowserSound(stream.buffer->id);
    delete stream.buffer;
}

}  // namespace

void InitAudioDevice(void) {
    OpenAudioDevice();
    deviceOpen = true;
}

void CloseAudioDevice(void) {
    if (!deviceOpen) {
        return;
    }
    CloseAudio();
    deviceOpen = false;
}

bool IsAudioDeviceReady(void) {
    return deviceOpen;
}

// Kept before the device opens and after it closes, as on the desktop.
void SetMasterVolume(float volume) {
    masterVolume = std::clamp(volume, 0.0f, 1.0f);
    SetBrowserMasterVolume(masterVolume);
}

float GetMasterVolume(void) {
    return masterVolume;
}

Sound LoadSound(const char *fileName) {
    Sound sound{};
    sound.frameCount = LoadStream(fileName, false, sound.stream);
    return sound;
}

void UnloadSound(Sound sound) {
    UnloadStream(sound.stream);
}

// Like the desktop build, which cannot amplify: volumes above full are
// played at full, negative ones are silent.
void SetSoundVolume(Sound sound, float volume) {
    const int id = SoundId(sound.stream);
    if (id != 0) {
        SetBrowserVolume(id, std::clamp(volume, 0.0f, 1.0f));
    }
}

void PlaySound(Sound sound) {
    const int id = SoundId(sound.stream);
    if (id != 0) {
        PlayBrowserSound(id);
    }
}

bool IsSoundPlaying(Sound sound) {
    const int id = SoundId(sound.stream);
    return id != 0 && IsBrowserSoundPlaying(id);
}

Music LoadMusicStream(const char *fileName) {
    Music music{};
    music.frameCount = LoadStream(fileName, true, music.stream);
    music.looping = music.stream.buffer != nullptr;
    return music;
}

void UnloadMusicStream(Music music) {
    UnloadStream(music.stream);
}

// The music loops in the browser's audio graph until the page closes.
void PlayMusicStream(Music music) {
    const int id = SoundId(music.stream);
    if (id != 0) {
        PlayBrowserSound(id);
    }
}

// Web Audio plays the whole decoded track by itself: there is nothing to feed.
void UpdateMusicStream(Music) {}

bool IsMusicStreamPlaying(Music music) {
    const int id = SoundId(music.stream);
    return id != 0 && IsBrowserSoundPlaying(id);
}
