-- The pause menu's settings "PAUSE_SETTINGS_PAGE": the music and effects volumes, the gamma, the
-- screen brightness and ratio and the race camera, which A steps; all but the camera reach the
-- profile's settings.
function createPauseSettingsPage()
    local page = "PAUSE_SETTINGS_PAGE"
    addTitledPage(page, "S_SETTINGS")
    addSettingColumn(page, {
        settingButton(volumeRow("pauseMusicVolume", "S_MUSIC_VOLUME", GameSettings.getMusicVolume,
            GameSettings.setMusicVolume)),
        settingButton(volumeRow("pauseSfxVolume", "S_SFX_VOLUME", GameSettings.getSfxVolume, GameSettings.setSfxVolume)),
        settingButton(gammaRow("pauseGamma")),
        settingButton(brightnessRow("pauseBrightness")),
        settingButton(screenRatioRow("pauseScreenRatio")),
        settingButton(cameraFollowRow("pauseCameraFollow")),
    }, 0.7, 0.1)
end
