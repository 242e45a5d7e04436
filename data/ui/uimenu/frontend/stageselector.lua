-- The stage selector "STAGESELECTOR_PAGE" of the championship, reached from the play menu's
-- "Championship": the campaign's stages, each raced in its car class, in a list. A stage is locked
-- until its class is unlocked (the first never is); A on an unlocked stage selects it and opens
-- its events.
function openStageSelector()
    UserInterfaceSystem.changeToPage("STAGESELECTOR_PAGE")
    selectEntry(CampaignManager.getStageIndex())
end

function onStageChosen(stage)
    if isClassUnlocked(stage) then
        CampaignManager.setStageIndex(stage)
        openEventSelector(stage)
    end
end

function showStageInfo(stage)
    UserInterfaceSystem.updateFontText("stageLockText", isClassUnlocked(stage) and "" or "S_LOCKED")
end

function createStageSelectorPage()
    local page = "STAGESELECTOR_PAGE"
    UserInterfaceSystem.addPage(page, false, "stageSelect")
    addTitle(page, "stageSelectTitle", "S_CHAMPIONSHIP")
    addBox(page, "stageBox", 0.5, 0.5, 1.8, 3.0)
    local count = math.min(CampaignManager.getStageCount(), GameContent.getClassesTotal())
    for stage = 0, count - 1 do
        addChoiceButton(page, "stageButton" .. stage, GameContent.getClassName(stage), 0.5, 0.68 - 0.1 * stage,
            "onStageChosen", stage)
    end
    UiHighlightScrollGroup.create("stageSelect", UiHighlightScrollGroup.getGroupType("VERTICAL"), "Frontend")
    for stage = 0, count - 1 do
        UiHighlightScrollGroup.addSelectableButtonToGroup("stageButton" .. stage, isClassUnlocked(stage))
    end
    for stage = 0, count - 1 do
        UiHighlightScrollGroup.addSlot(0.5, 0.68 - 0.1 * stage, 0, true)
    end
    UiHighlightScrollGroup.setVisibleMax(math.max(count, 1))
    UiHighlightScrollGroup.setLooping(false)
    UiHighlightScrollGroup.addFunctionToGroup("showStageInfo")
    UserInterfaceSystem.addUiHighlightScrollGroup(page, UiHighlightScrollGroup.initialise())
    addText(page, "stageLockText", "", 0.5, 0.22, 20)
end
