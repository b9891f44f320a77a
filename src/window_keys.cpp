// The keys that work on every screen and belong to the desktop rather than
// the game: fullscreen and sound. Their state, with the window's size, is
// kept in the settings file beside the best score.
#include "coilrush.h"
#include "data_files.h"

namespace {

bool AltDown() {
    return IsKeyDown(KEY_LEFT_ALT) || IsKeyDown(KEY_RIGHT_ALT);
}

// A quick Alt+Return can come and go between two frames: Alt counts when
// it is down now, went down in this frame, or was down in the last one
// (its release may arrive together with Return's press).
bool FullscreenKeyPressed(bool altWasDown) {
    const bool alt =
        altWasDown || AltDown() || IsKeyPressed(KEY_LEFT_ALT) || IsKeyPressed(KEY_RIGHT_ALT);
    return IsKeyPressed(KEY_F11) ||
           (alt && (IsKeyPressed(KEY_ENTER) || IsKeyPressed(KEY_KP_ENTER)));
}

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

void HandleWindowKeys(GameState &state) {
    Settings &settings = state.settings;
    if (FullscreenKeyPressed(state.altWasDown)) {
        if (!IsWindowFullscreen()) {
            RememberWindowSize(settings);
        }
        ToggleFullscreen();
        settings.fullscreen = IsWindowFullscreen();
        NoteChange(state, 0.0f);
    }
    if (IsKeyPressed(KEY_N)) {
        settings.soundOn = !settings.soundOn;
        SetMasterVolume(VolumeFor(settings));
        NoteChange(state, 0.0f);
    }
    if (IsWindowResized() && !IsWindowFullscreen() &&
        (GetScreenWidth() != settings.windowWidth || GetScreenHeight() != settings.windowHeight)) {
        RememberWindowSize(settings);
        NoteChange(state, SETTINGS_SAVE_DELAY);
    }
    state.altWasDown = AltDown();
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
