// Sounds and the music stream over SDL2_mixer. Every call is harmless when
// the device could not be opened or the file could not be loaded: an empty
// Sound or Music simply plays nothing.
//
// The device is opened on a thread of its own, since a sound server can keep
// that waiting for half a minute: the game draws and answers meanwhile.
// Sounds and music asked for before the device is open are checked and
// opened at once and decoded by that thread once it is; a sound played
// before then is not heard, and music asked for starts as soon as the
// device is open.

#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "sdl_asset_files.h"
#include "sdl_audio_start.h"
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

// How long closing the device waits for one that is still opening.
constexpr std::chrono::milliseconds CLOSE_PATIENCE{1000};

Mix_Music *currentMusic = nullptr;  // the stream PlayMusicStream last started

// What the opening thread and the frame loop share. The thread alone calls
// SDL's audio and the mixer until it has finished; from then on the frame
// loop alone does.
struct AudioStart {
    std::mutex mutex;
    std::condition_variable finished;     // told when running turns false
    bool running = false;                 // the thread has not finished
    bool abandoned = false;               // the device was closed before it opened
    bool outcomeTaken = true;             // the frame loop has taken over what it opened
    bool opened = false;                  // the mixer is open
    bool silent = false;                  // on SDL's silent driver
    std::vector<rAudioBuffer *> waiting;  // sounds and music to decode once open
    rAudioBuffer *musicWanted = nullptr;  // PlayMusicStream asked before it opened
};

// Never freed: a thread given up on at shutdown may still finish after the
// game has ended.
AudioStart &Start() {
    static auto *start = new AudioStart;
    return *start;
}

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

// Opens the mixer on the best output there is; whether it did, and on the
// silent driver or not, goes to the start record.
void OpenAudioDevice(AudioStart &start) {
    std::string whySilent;
    if (!StartAudioOutput(whySilent)) {
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (OpenMixer()) {
        start.opened = true;
        start.silent = IsSilentDriver();
        if (start.silent) {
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
    if (OpenDummyMixer()) {
        sdlplatform::ReportSoundOff(openError);
        start.opened = true;
        start.silent = true;
        return;
    }
    sdlplatform::ReportSoundOff(openError + "; the silent driver failed too: " + Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
}

void CloseMixer() {
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    currentMusic = nullptr;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // back to SDL_AUDIODRIVER or SDL's own choice
}

void LogLoadFailure(const char *what, const std::string &fileName, const char *error) {
    SDL_Log("%s %s: %s", what, sdlplatform::AbsolutePath(fileName.c_str()).c_str(), error);
}

// Decodes the buffer's open file (the stream is closed either way).
void DecodeWaitingFile(rAudioBuffer &buffer, bool deviceOpen) {
    const std::string &fileName = buffer.fileName;
    SDL_RWops *file = buffer.waitingFile;
    buffer.waitingFile = nullptr;
    if (!deviceOpen) {
        SDL_RWclose(file);
        return;
    }
    if (buffer.looping) {
        buffer.music = Mix_LoadMUS_RW(file, 1);
        if (buffer.music == nullptr) {
            LogLoadFailure("LoadMusicStream", fileName, Mix_GetError());
        }
    } else {
        buffer.chunk = Mix_LoadWAV_RW(file, 1);
        if (buffer.chunk == nullptr) {
            LogLoadFailure("LoadSound", fileName, Mix_GetError());
        }
    }
}

void FreeMixerData(rAudioBuffer &buffer) {
    if (buffer.chunk != nullptr) {
        Mix_FreeChunk(buffer.chunk);  // halts any channel still playing it
        buffer.chunk = nullptr;
    }
    if (buffer.music != nullptr) {
        if (currentMusic == buffer.music) {
            Mix_HaltMusic();
            currentMusic = nullptr;
        }
        Mix_FreeMusic(buffer.music);
        buffer.music = nullptr;
    }
}

// The last step of the thread, with the start's lock held: what the game
// asked for meanwhile is done now.
void FinishStart(AudioStart &start, std::vector<rAudioBuffer *> &decoded) {
    for (rAudioBuffer *buffer : decoded) {
        if (buffer->unloaded || start.abandoned) {
            FreeMixerData(*buffer);
        } else if (buffer->chunk != nullptr) {
            Mix_VolumeChunk(buffer->chunk, buffer->volume);
        }
        if (buffer->unloaded) {
            delete buffer;
        }
    }
    rAudioBuffer *music = start.musicWanted;
    start.musicWanted = nullptr;
    if (start.abandoned) {
        if (start.opened) {
            CloseMixer();
        }
        start.opened = false;
        return;
    }
    const bool wanted = music != nullptr && !music->unloaded && music->music != nullptr;
    if (start.opened && wanted && Mix_PlayMusic(music->music, music->looping ? -1 : 0) == 0) {
        currentMusic = music->music;
        if (start.silent) {
            Mix_PauseMusic();
        }
    }
}

// The thread: open the device, then decode whatever the game has asked for,
// until nothing more waits.
void RunAudioStart() {
    AudioStart &start = Start();
    OpenAudioDevice(start);
    std::vector<rAudioBuffer *> decoded;
    std::unique_lock<std::mutex> lock(start.mutex);
    while (!start.waiting.empty()) {
        rAudioBuffer *buffer = start.waiting.front();
        start.waiting.erase(start.waiting.begin());
        const bool deviceOpen = start.opened && !start.abandoned;
        lock.unlock();
        DecodeWaitingFile(*buffer, deviceOpen);
        decoded.push_back(buffer);
        lock.lock();
    }
    FinishStart(start, decoded);
    // SDL keeps each thread's error text until the thread says it is done;
    // this thread is ours, not SDL's, so it has to say so itself.
    SDL_TLSCleanup();
    start.running = false;
    start.finished.notify_all();
}

void ApplyMasterVolume() {
    const int level = MixerVolume(Platform().masterVolume);
    Mix_MasterVolume(level);
    Mix_VolumeMusic(level);
}

// True while the thread still runs, with the start's lock held in `lock` so
// that the caller can leave it a wish. Otherwise the outcome is taken over
// (once) and the lock is not held.
bool StillOpening(std::unique_lock<std::mutex> &lock) {
    AudioStart &start = Start();
    lock = std::unique_lock<std::mutex>(start.mutex);
    if (start.running) {
        return true;
    }
    if (!start.outcomeTaken) {
        start.outcomeTaken = true;
        auto &audio = Platform().audio;
        audio.ready = start.opened;
        audio.usingDummyDriver = start.silent;
        if (audio.ready) {
            ApplyMasterVolume();
        }
    }
    lock.unlock();
    return false;
}

bool IsDeviceOpen() {
    std::unique_lock<std::mutex> lock;
    return !StillOpening(lock) && Platform().audio.ready;
}

// The file checked and opened now, so that a missing or refused one is
// reported at once; decoded now when the device is open (decodedNow), else
// later by the thread, which owns the buffer's contents until it finishes.
rAudioBuffer *OpenSoundFile(const char *fileName, bool isMusic, bool &decodedNow) {
    decodedNow = false;
    const char *what = isMusic ? "LoadMusicStream" : "LoadSound";
    std::unique_lock<std::mutex> lock;
    const bool opening = StillOpening(lock);
    if (fileName == nullptr || (!opening && !Platform().audio.ready)) {
        return nullptr;
    }
    SDL_RWops *file = sdlplatform::OpenCheckedAsset(
        fileName, isMusic ? AssetKind::MUSIC : AssetKind::SOUND_EFFECT);
    if (file == nullptr) {
        LogLoadFailure(what, fileName, SDL_GetError());
        return nullptr;
    }
    auto *buffer = new rAudioBuffer{};
    buffer->looping = isMusic;
    buffer->waitingFile = file;
    buffer->fileName = fileName;
    if (opening) {
        Start().waiting.push_back(buffer);
        return buffer;
    }
    DecodeWaitingFile(*buffer, true);
    if (buffer->chunk == nullptr && buffer->music == nullptr) {
        delete buffer;
        return nullptr;
    }
    decodedNow = true;
    return buffer;
}

}  // namespace

namespace sdlplatform {

bool IsAudioDeviceOpening() {
    std::unique_lock<std::mutex> lock;
    return StillOpening(lock);
}

}  // namespace sdlplatform

// Returns at once: the device opens on its own thread (see the top of the
// file). A device closed before it opened is not opened again while that
// thread still waits.
void InitAudioDevice(void) {
    auto &audio = Platform().audio;
    AudioStart &start = Start();
    {
        std::unique_lock<std::mutex> lock;
        if (StillOpening(lock)) {
            if (start.abandoned) {
                lock.unlock();
                sdlplatform::ReportSoundOff("the sound device closed before is still opening");
            }
            return;
        }
    }
    if (audio.ready) {
        return;
    }
    sdlplatform::PrepareForServerConnections();
    {
        const std::lock_guard<std::mutex> lock(start.mutex);
        start.running = true;
        start.abandoned = false;
        start.outcomeTaken = false;
        start.opened = false;
        start.silent = false;
    }
    try {
        std::thread(RunAudioStart).detach();
    } catch (const std::system_error &) {
        RunAudioStart();  // no thread to be had: open it here, however long that takes
    }
}

// A device still opening gets a moment to finish (a quick driver is then
// closed properly) and is otherwise left to its thread, which closes it once
// it opens: shutting down never waits long for a sound server.
void CloseAudioDevice(void) {
    auto &audio = Platform().audio;
    {
        AudioStart &start = Start();
        std::unique_lock<std::mutex> lock(start.mutex);
        start.finished.wait_for(lock, CLOSE_PATIENCE, [&start] { return !start.running; });
    }
    {
        std::unique_lock<std::mutex> lock;
        if (StillOpening(lock)) {
            Start().abandoned = true;
            audio = sdlplatform::AudioState{};
            return;
        }
    }
    if (!audio.ready) {
        return;
    }
    CloseMixer();
    audio = sdlplatform::AudioState{};
}

bool IsAudioDeviceReady(void) {
    return IsDeviceOpen();
}

// Sounds and music both: the music goes on playing, unheard at 0. A device
// still opening takes the level once it is open.
void SetMasterVolume(float volume) {
    Platform().masterVolume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (IsDeviceOpen()) {
        ApplyMasterVolume();
    }
}

float GetMasterVolume(void) {
    return Platform().masterVolume;
}

Sound LoadSound(const char *fileName) {
    Sound sound{};
    bool decodedNow = false;
    rAudioBuffer *buffer = OpenSoundFile(fileName, false, decodedNow);
    if (buffer == nullptr) {
        return sound;
    }
    sound.stream.buffer = buffer;
    if (decodedNow) {
        FillStreamFormat(sound.stream);
        sound.frameCount = FramesInChunk(buffer->chunk);
    }
    return sound;
}

namespace {

// While the device is still opening, its thread owns the buffers.
void UnloadBuffer(rAudioBuffer *buffer) {
    if (buffer == nullptr) {
        return;
    }
    std::unique_lock<std::mutex> lock;
    if (StillOpening(lock)) {
        buffer->unloaded = true;  // the thread lets go of it
        return;
    }
    FreeMixerData(*buffer);
    delete buffer;
}

}  // namespace

void UnloadSound(Sound sound) {
    UnloadBuffer(sound.stream.buffer);
}

void SetSoundVolume(Sound sound, float volume) {
    rAudioBuffer *buffer = sound.stream.buffer;
    if (buffer == nullptr) {
        return;
    }
    std::unique_lock<std::mutex> lock;
    const bool opening = StillOpening(lock);
    buffer->volume = MixerVolume(volume);  // under the lock while the thread may read it
    if (!opening && buffer->chunk != nullptr) {
        Mix_VolumeChunk(buffer->chunk, buffer->volume);
    }
}

// A sound has one voice: playing it again while it plays starts it over.
void PlaySound(Sound sound) {
    rAudioBuffer *buffer = sound.stream.buffer;
    if (buffer == nullptr || !IsDeviceOpen() || buffer->chunk == nullptr) {
        return;
    }
    const int channel = IsSoundOnItsChannel(*buffer) ? buffer->channel : -1;
    buffer->channel = Mix_PlayChannel(channel, buffer->chunk, 0);
}

bool IsSoundPlaying(Sound sound) {
    const rAudioBuffer *buffer = sound.stream.buffer;
    return buffer != nullptr && IsDeviceOpen() && buffer->chunk != nullptr &&
           IsSoundOnItsChannel(*buffer);
}

Music LoadMusicStream(const char *fileName) {
    Music music{};
    bool decodedNow = false;
    rAudioBuffer *buffer = OpenSoundFile(fileName, true, decodedNow);
    if (buffer == nullptr) {
        return music;
    }
    music.stream.buffer = buffer;
    music.ctxData = buffer;
    music.looping = true;
    if (decodedNow) {
        FillStreamFormat(music.stream);
        const double seconds = Mix_MusicDuration(buffer->music);
        if (seconds > 0.0) {
            music.frameCount = static_cast<unsigned int>(seconds * music.stream.sampleRate);
        }
    }
    return music;
}

void UnloadMusicStream(Music music) {
    UnloadBuffer(static_cast<rAudioBuffer *>(music.ctxData));
}

// Starting the stream that already plays leaves it playing where it is.
// With the silent driver nobody can hear the music, so it is started and held
// paused: the mixer's thread then decodes no MP3 for nothing, while the game
// still finds its music playing. Asked for before the device is open, it
// starts once the device is.
void PlayMusicStream(Music music) {
    auto *buffer = static_cast<rAudioBuffer *>(music.ctxData);
    if (buffer == nullptr) {
        return;
    }
    std::unique_lock<std::mutex> lock;
    if (StillOpening(lock)) {
        Start().musicWanted = buffer;
        return;
    }
    const auto &audio = Platform().audio;
    if (!audio.ready || buffer->music == nullptr) {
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

// SDL_mixer feeds the device from its own callback; each frame only looks
// whether the device has opened meanwhile.
void UpdateMusicStream(Music) {
    IsDeviceOpen();
}

bool IsMusicStreamPlaying(Music music) {
    const auto *buffer = static_cast<const rAudioBuffer *>(music.ctxData);
    if (buffer == nullptr || !IsDeviceOpen()) {
        return false;
    }
    const auto &audio = Platform().audio;
    return buffer->music != nullptr && currentMusic == buffer->music && Mix_PlayingMusic() != 0 &&
           (Mix_PausedMusic() == 0 || audio.usingDummyDriver);
}
