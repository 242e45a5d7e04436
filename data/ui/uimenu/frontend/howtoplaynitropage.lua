-- The second how-to-play page "HOWTOPLAY_NITRO_PAGE" (shared by the pause menu): the nitro.
function createHowtoPlayNitroPage()
    addHowToPlayPage("HOWTOPLAY_NITRO_PAGE", "S_HOWTO_NITRO",
        {"S_HOWTO_NITRO_1", "S_HOWTO_NITRO_2", "S_HOWTO_NITRO_3"}, "HOWTOPLAY_ELIMINATION_PAGE")
end
