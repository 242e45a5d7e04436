-- The campaign test script: drives the bindings of the campaign, the unlocks, the content and the
-- playlist as the menus do, and sums up what it saw in one line.
function campaignTest()
    local stages = CampaignManager.getStageCount()
    local events = CampaignManager.getEventCount(0)
    local title = CampaignManager.getEventTitle(0, 1)
    CampaignManager.setStageIndex(0)
    CampaignManager.setEventIndex(1)
    local races = Playlist.getPlaylistSize()
    local mode = Playlist.getRaceMode(2)
    local campaign = tostring(Playlist.isCampaignEvent())
    local unlocked = tostring(UnlockManager.isUnlocked("Belgium"))
    local count = UnlockManager.getCurrentRaceUnlockCount()
    local track = GameContent.getTrack(2) .. "/" .. GameContent.getTrackName(99)
    GameContent.prevLeaderboardTrackIndex()
    local board = GameContent.getLeaderboardTrackIndex() .. "/" .. GameContent.getLeaderboardTTRaceModeIndex()
    return stages .. " " .. events .. " " .. title .. " " .. races .. " " .. mode .. " " .. campaign .. " " ..
        unlocked .. " " .. count .. " " .. track .. " " .. board
end
