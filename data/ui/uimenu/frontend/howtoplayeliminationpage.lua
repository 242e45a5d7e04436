-- The third how-to-play page "HOWTOPLAY_ELIMINATION_PAGE" (shared by the pause menu): elimination
-- races.
function createHowtoPlayEliminationPage()
    addHowToPlayPage("HOWTOPLAY_ELIMINATION_PAGE", "S_HOWTO_ELIMINATION",
        {"S_HOWTO_ELIMINATION_1", "S_HOWTO_ELIMINATION_2", "S_HOWTO_ELIMINATION_3"}, "HOWTOPLAY_TIMETRIAL_PAGE")
end
