-- The sound options "AUDIO_PAGE": the music and the effects volumes, 0 to 10, which A steps;
-- each change reaches the sound system's channel groups at once and the profile's settings.
function createAudioPage()
    local page = "AUDIO_PAGE"
    addTitledPage(page, "S_AUDIO")
    addSettingColumn(page, {
        settingButton(volumeRow("musicVolume", "S_MUSIC_VOLUME", GameSettings.getMusicVolume, GameSettings.setMusicVolume)),
        settingButton(volumeRow("sfxVolume", "S_SFX_VOLUME", GameSettings.getSfxVolume, GameSettings.setSfxVolume)),
    }, 0.6)
end
