-- The career end page "CAREEREND_PAGE", which the menus show once when the career has just been
-- finished (the menus' runner calls showCareerEnd): BACK does not leave it; "Continue" returns
-- to the page under it.
function showCareerEnd()
    UserInterfaceSystem.changeToPage("CAREEREND_PAGE")
end

function onCareerEndContinue()
    UserInterfaceSystem.backToPreviousPage()
end

function createCareerEndPage()
    local page = "CAREEREND_PAGE"
    UserInterfaceSystem.addPage(page, false, "careerEnd")
    addBox(page, "careerEndBox", 0.5, 0.55, 3.6, 3.0)
    addTitle(page, "careerEndTitle", "S_CAREER_END")
    addText(page, "careerEndText", "S_CAREER_END_TEXT", 0.5, 0.6, 20)
    UiSprite.createSprite("careerEndMedal", UiSprite.createParams("menu_medal", 0.5, 0.45, 0), true)
    UiSprite.addSpriteBehaviour("ROTATING", 0, 0, 0, 4.0)
    UserInterfaceSystem.addUiSpriteItem(page, UiSprite.addSpriteTransition("SCALE", 1.5, 1.5, 1, 0.6, true, 0.2))
    addButtonColumn(page, "careerEnd", {{"careerEndContinue", "S_CONTINUE", "onCareerEndContinue"}}, false, 0.28)
end
