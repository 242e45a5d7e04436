-- The tracks the menus offer, by the content's track name, with the text key of their
-- description; the track selection shows the selected track's.
trackDescriptions = {
    Bahrain = "S_TRACK_BAHRAIN_DESCRIPTION",
    Longbeach = "S_TRACK_LONGBEACH_DESCRIPTION",
    Belgium = "S_TRACK_BELGIUM_DESCRIPTION",
    Stonelake = "S_TRACK_STONELAKE_DESCRIPTION",
    Monaco = "S_TRACK_MONACO_DESCRIPTION",
    Japan = "S_TRACK_JAPAN_DESCRIPTION",
    Brazil = "S_TRACK_BRAZIL_DESCRIPTION",
    Alps = "S_TRACK_ALPS_DESCRIPTION",
    Nascar = "S_TRACK_NASCAR_DESCRIPTION",
}
