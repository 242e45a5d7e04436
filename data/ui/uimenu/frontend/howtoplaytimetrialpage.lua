-- The last how-to-play page "HOWTOPLAY_TIMETRIAL_PAGE" (shared by the pause menu): time trials;
-- "Next" starts again with the first.
function createHowtoPlayTimeTrialPage()
    addHowToPlayPage("HOWTOPLAY_TIMETRIAL_PAGE", "S_HOWTO_TIMETRIAL",
        {"S_HOWTO_TIMETRIAL_1", "S_HOWTO_TIMETRIAL_2", "S_HOWTO_TIMETRIAL_3"}, "HOWTOPLAY_BASICS_PAGE")
end
