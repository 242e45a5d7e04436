-- The controls "CONTROLS_PAGE": the pad's bindings in a race, whether the race camera follows
-- the car and the controller layout (A switches each). The pause menu shares the page
-- ("PAUSE_CONTROLS_PAGE").
controlBindings = {
    "S_CONTROLS_ACCELERATE", "S_CONTROLS_BRAKE", "S_CONTROLS_STEER", "S_CONTROLS_NITRO", "S_CONTROLS_PAUSE",
}

function createControlsPage()
    local page = menuPagePrefix .. "CONTROLS_PAGE"
    addTitledPage(page, "S_CONTROLS")
    addTextLines(page, controlBindings, 0.78)
    addSettingColumn(page, {
        settingButton(cameraFollowRow("controlsCameraFollow")),
        settingButton(controllerConfigRow("controlsLayout")),
    }, 0.3)
end
