-- The first how-to-play page "HOWTOPLAY_BASICS_PAGE" (shared by the pause menu), reached from the
-- options menu: racing.
function createHowtoPlayBasicsPage()
    addHowToPlayPage("HOWTOPLAY_BASICS_PAGE", "S_HOWTO_BASICS",
        {"S_HOWTO_BASICS_1", "S_HOWTO_BASICS_2", "S_HOWTO_BASICS_3"}, "HOWTOPLAY_NITRO_PAGE")
end
