-- The controls "CONTROLS_PAGE": the pad's bindings in a race, and whether the race camera
-- follows the car (A switches it). The pause menu shares the page ("PAUSE_CONTROLS_PAGE").
controlBindings = {
    "S_CONTROLS_ACCELERATE", "S_CONTROLS_BRAKE", "S_CONTROLS_STEER", "S_CONTROLS_NITRO", "S_CONTROLS_PAUSE",
}

function createControlsPage()
    local page = menuPagePrefix .. "CONTROLS_PAGE"
    addTitledPage(page, "S_CONTROLS")
    addTextLines(page, controlBindings, 0.78)
    addSettingColumn(page, {settingButton(cameraFollowRow("controlsCameraFollow"))}, 0.3)
end
