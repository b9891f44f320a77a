// The program frame: start-up, the frame loop and shutdown, each in a fixed
// order. Nothing is loaded or freed between the first and the last frame
// except the snake's body storage.
#include "coilrush.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <iterator>

#include "data_files.h"
#include "game_host.h"
#include "high_score.h"

namespace {

constexpr Color CLEAR_COLOR = RAYWHITE;
constexpr float EAT_SOUND_VOLUME = 2.0f;
constexpr float GAME_OVER_SOUND_VOLUME = 4.0f;
// The desktop picks the size each place needs: title bar, task switcher, dock.
constexpr const char *WINDOW_ICON_FILES[] = {"icons/coilrush-16.png", "icons/coilrush-32.png",
                                             "icons/coilrush-48.png", "icons/coilrush-64.png",
                                             "icons/coilrush-128.png"};
constexpr int WINDOW_ICON_COUNT = static_cast<int>(std::size(WINDOW_ICON_FILES));

// The sounds are the first files the game opens: where all of them come
// from, the best score included, is settled here once.
void LoadSounds(GameAssets &assets) {
    FindGameData();
    assets.eatSound = LoadSound(AssetPath("soundeffect/cartoonbite.mp3").c_str());
    assets.gameOverSound = LoadSound(AssetPath("soundeffect/gameover.mp3").c_str());
    assets.backgroundMusic =
        LoadMusicStream(AssetPath("soundeffect/game-music-loop-7.mp3").c_str());
    SetSoundVolume(assets.eatSound, EAT_SOUND_VOLUME);
    SetSoundVolume(assets.gameOverSound, GAME_OVER_SOUND_VOLUME);
    PlayMusicStream(assets.backgroundMusic);  // loops until the program ends
}

// The window shows the same picture as the desktop's menu entry. The pixels
// are only needed until the window has taken its copy.
void SetGameWindowIcon() {
    Image icons[WINDOW_ICON_COUNT];
    for (int i = 0; i < WINDOW_ICON_COUNT; i++) {
        icons[i] = LoadImage(AssetPath(WINDOW_ICON_FILES[i]).c_str());
    }
    SetWindowIcons(icons, WINDOW_ICON_COUNT);
    for (const Image &icon : icons) {
        UnloadImage(icon);
    }
}

void LoadTextures(GameAssets &assets) {
    assets.appleTexture = LoadTexture(AssetPath("apple.png").c_str());
    assets.pineappleTexture = LoadTexture(AssetPath("pineapple.png").c_str());
    assets.watermelonTexture = LoadTexture(AssetPath("watermelon.png").c_str());
    assets.skullTexture = LoadTexture(AssetPath("Skull.png").c_str());
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        assets.levelMaps[level - 1] = LoadTexture(AssetPath(Levels[level - 1].mapFile).c_str());
    }
    SetGameWindowIcon();
}

void UnloadTextures(GameAssets &assets) {
    UnloadTexture(assets.appleTexture);
    UnloadTexture(assets.pineappleTexture);
    UnloadTexture(assets.watermelonTexture);
    UnloadTexture(assets.skullTexture);
    for (Texture2D &map : assets.levelMaps) {
        UnloadTexture(map);
    }
}

// The board exists from start-up on, although the menu shows none of it.
void BuildInitialState(GameState &state) {
    state = GameState{};  // the snake holds no storage before its first InitSnake
    state.currentScreen = MENU;
    state.level = 0;
    state.moveTimer = 0.0f;
    state.moveInterval = Levels[0].moveInterval;
    InitSnake(state.snake);
    SpawnBoardItems(state);
    state.skullTimer = 0.0f;
    state.skullInterval = SKULL_INTERVAL;
    state.menuHighlight = 1;
}

}  // namespace

// Only plain decimal digits count: a sign, a space or a number too big for
// the seed is a typing slip, and a slip should not quietly give a fixed board.
unsigned int RandomSeed(const char *seedText, std::time_t now) {
    const auto timeSeed = static_cast<unsigned int>(static_cast<std::uint64_t>(now));
    if (seedText == nullptr || *seedText < '0' || *seedText > '9') {
        return timeSeed;
    }
    char *end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(seedText, &end, 10);
    if (errno != 0 || *end != '\0' || value > UINT32_MAX) {
        return timeSeed;
    }
    return static_cast<unsigned int>(value);
}

bool StartUp(GameState &state, GameAssets &assets) {
    SetConfigFlags(FLAG_WINDOW_RESIZABLE);
    InitWindow(SCREEN_SIZE, SCREEN_SIZE, "Coilrush");
    if (!IsWindowReady()) {
        return false;  // a game nobody can see is not started at all
    }
    SetTargetFPS(TARGET_FPS);
    SetRandomSeed(RandomSeed(std::getenv(SEED_VARIABLE), time(nullptr)));
    InitAudioDevice();
    LoadSounds(assets);
    LoadHighScore(BestScorePath());
    BuildInitialState(state);
    ApplySavedSettings(state);
    LoadTextures(assets);
    return true;
}

// One frame: exactly one screen handler, chosen before any of them runs, so
// a screen change shows from the next frame on.
int RunFrame(GameState &state, const GameAssets &assets) {
    UpdateMusicStream(assets.backgroundMusic);
    KeepBestScore(state.bestScore, BestScorePath(), GetFrameTime());
    const Intents intents = ReadIntents(state);
    HandleWindowKeys(state, intents);
    BeginDrawing();
    ClearBackground(CLEAR_COLOR);
    int quietFrames = 0;  // only the playing screen looks ahead
    switch (state.currentScreen) {
        case MENU:
            RunMenuScreen(state, assets, intents);
            break;
        case PLAYING:
            quietFrames = RunPlayingScreen(state, assets, intents);
            break;
        case PAUSED:
            RunPausedScreen(state, assets, intents);
            break;
        case GAME_OVER:
            RunGameOverScreen(state, assets, intents);
            break;
    }
    EndDrawing();
    return quietFrames;
}

void ShutDown(GameState &state, GameAssets &assets) {
    SaveBestScoreAtExit(state.bestScore, BestScorePath());
    SaveSettingsNow(state);  // a window size still settling
    UnloadTextures(assets);
    FreeSnake(state.snake);
    UnloadSound(assets.eatSound);
    UnloadSound(assets.gameOverSound);
    UnloadMusicStream(assets.backgroundMusic);
    CloseAudioDevice();
    CloseWindow();
}

namespace {

struct Program {
    GameState state;
    GameAssets assets;
};

// Outlives main: in a browser the frames run after main has returned.
Program program;

bool StartProgram(void *game) {
    auto &running = *static_cast<Program *>(game);
    if (!StartUp(running.state, running.assets)) {
        CloseWindow();  // whatever the failed attempt left open
        return false;
    }
    return true;
}

int RunProgramFrame(void *game) {
    auto &running = *static_cast<Program *>(game);
    return RunFrame(running.state, running.assets);
}

void StopProgram(void *game) {
    auto &running = *static_cast<Program *>(game);
    ShutDown(running.state, running.assets);  // a game in progress is not saved on the way out
}

}  // namespace

int RunCoilrush() {
    program = Program{};
    return HostGame(GameHooks{&program, StartProgram, RunProgramFrame, StopProgram});
}
