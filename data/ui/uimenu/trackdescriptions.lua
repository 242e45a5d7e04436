-- The tracks the menus offer, by name, with the text key of their description.
trackDescriptions = {
    track01 = "S_TRACK01_DESCRIPTION",
}
