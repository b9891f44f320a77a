// The keys that work on every screen and belong to the desktop rather than
// the game: fullscreen and sound. Their state, with the window's size, is
// kept in the settings file beside the best score.
#include "coilrush.h"
#include "data_files.h"

namespace {

float VolumeFor(const Settings &settings) {
    return settings.soundOn ? 1.0f : 0.0f;
}

void NoteChange(GameState &state, float delay) {
    state.settingsChanged = true;
    state.settingsSaveDelay = delay;
}

// The size to come back to: only a window's own size, never the screen's.
void RememberWindowSize(Settings &settings) {
    settings.windowWidth = GetScreenWidth();
    settings.windowHeight = GetScreenHeight();
}

}  // namespace

void ApplySavedSettings(GameState &state) {
    state.settings = LoadSettings(SettingsPath(BestScorePath()));
    Settings &settings = state.settings;
    if (settings.windowWidth > 0 && settings.windowHeight > 0) {
        SetWindowSize(settings.windowWidth, settings.windowHeight);
    }
    // What the window manager made of it, or the window's own first size.
    if (!IsWindowFullscreen()) {
        RememberWindowSize(settings);
    }
    if (settings.fullscreen && !IsWindowFullscreen()) {
        ToggleFullscreen();
    }
    SetMasterVolume(VolumeFor(settings));
    state.settingsChanged = false;
    state.settingsSaveDelay = 0.0f;
}

void HandleWindowKeys(GameState &state, const Intents &intents) {
    Settings &settings = state.settings;
    if (intents.toggleFullscreen) {
        if (!IsWindowFullscreen()) {
            RememberWindowSize(settings);
        }
        ToggleFullscreen();
        settings.fullscreen = IsWindowFullscreen();
        NoteChange(state, 0.0f);
    }
    if (intents.toggleSound) {
        settings.soundOn = !settings.soundOn;
        SetMasterVolume(VolumeFor(settings));
        NoteChange(state, 0.0f);
    }
    if (IsWindowResized() && !IsWindowFullscreen() &&
        (GetScreenWidth() != settings.windowWidth || GetScreenHeight() != settings.windowHeight)) {
        RememberWindowSize(settings);
        NoteChange(state, SETTINGS_SAVE_DELAY);
    }
    if (state.settingsChanged) {
        state.settingsSaveDelay -= GetFrameTime();
        if (state.settingsSaveDelay <= 0.0f) {
            SaveSettingsNow(state);
        }
    }
}

void SaveSettingsNow(GameState &state) {
    if (!state.settingsChanged) {
        return;
    }
    state.settingsChanged = false;
    PrepareBestScoreFolder();
    SaveSettings(SettingsPath(BestScorePath()), state.settings);
}
