-- The demo menu of the user interface tests: the page "demoMain" with a title, a menu of three
-- buttons with rollovers and ticker texts, a caption and the ticker bar, and the page
-- "demoSecond" that the first button opens. Every button calls onPress with its index.
pressed = ""
moved = ""
function onPress(i)
    pressed = pressed .. i .. ";"
    if i == 0 then UserInterfaceSystem.changeToPage("demoSecond") end
end
function onMoved(i) moved = moved .. i .. ";" end

local state = "Frontend"
UserInterfaceSystem.addPage("demoMain", false, "demoMenu")
UserInterfaceSystem.addPage("demoSecond", false, "DEFAULT")

UiSprite.createSprite("demoTitle", UiSprite.createParams("demo_title", 0.5, 0.85, 0), true)
UiSprite.addSpriteStringId("S_DEMO_TITLE", 0.5, 0.85, 0, "CENTER")
UserInterfaceSystem.addUiSpriteItem("demoMain", UiSprite.addSpriteFont("DejaVuSans", 28))

local labels = {"S_DEMO_PLAY", "S_DEMO_OPTIONS", "S_DEMO_QUIT"}
for i = 1, 3 do
    local y = 0.7 - 0.12 * (i - 1)
    UiSprite.createButton("demoButton" .. i, UiSprite.createParams("demo_button", 0.5, y, 0), true, state)
    UiSprite.addRollOver("demo_rollover", 0.5, y, 0, false)
    UiSprite.addButtonStringId(labels[i], 0.5, y, 0, "CENTER")
    UiSprite.addButtonFont("DejaVuSans", 20)
    UiSprite.addButtonTickerStringId(labels[i] .. "_TIP", 0, 0, 0, "LEFT")
    UiSprite.addFunctionToButtonIndex("onPress", i - 1)
    UserInterfaceSystem.addUiSpriteButton("demoMain", UiSprite.addButtonHighlighter("PULSE", 0.1, 0.1, 0, 0.5, true))
end
UiHighlightGroup.create("demoMenu", UiHighlightGroup.getGroupType("VERTICAL"), state)
for i = 1, 3 do UiHighlightGroup.addButtonToGroup("demoButton" .. i) end
UiHighlightGroup.addFunctionToGroup("onMoved")
UiHighlightGroup.setSelectedScale(1.1, 1.1, 1)
UserInterfaceSystem.addUiHighlightGroup("demoMain", UiHighlightGroup.initialise())

UiFont.create("demoCaption", true)
UiFont.setFont("DejaVuSans", 20)
UserInterfaceSystem.addUiFontItem("demoMain", UiFont.addFontStringId("S_DEMO_CAPTION", 0.5, 0.2, 0, "CENTER"))

UiSprite.createSprite("demoTicker", UiSprite.createParams("demo_ticker", 0.5, 0.03, 0), true)
UiSprite.addTickerShader(true)
UserInterfaceSystem.addUiSpriteItem("demoMain", UiSprite.setSpriteScale(1, 1, 1))

UiSprite.createSprite("demoBack", UiSprite.createParams("demo_title", 0.5, 0.5, 0), true)
UserInterfaceSystem.addUiSpriteItem("demoSecond", UiSprite.addSpriteStringId("S_DEMO_SECOND", 0.5, 0.5, 0, "CENTER"))

UserInterfaceSystem.changeToPage("demoMain")
