-- The page of the group tests: every kind of group and a font item, built through the Lua
-- classes from the buttons and sprites that the test put on the page "groups" beforehand. Each
-- group function notes its call in `calls`.
calls = ""
local function note(text) calls = calls .. text .. ";" end
function onMenuMoved(i) note("menu:" .. i) end
function onListMoved(i) note("list:" .. i) end
function onCarouselMoved(i) note("carousel:" .. i) end
function onGridMoved(i) note("grid:" .. i) end
function onLooksMoved(i) note("looks:" .. i) end
function onPlay() note("play") end
function onEntry() note("entry") end

local page = "groups"
local state = "Frontend"

UiHighlightGroup.create("mainMenu", UiHighlightGroup.getGroupType("VERTICAL"), state)
UiHighlightGroup.addButtonToGroup("play")
UiHighlightGroup.addButtonToGroup("options")
UiHighlightGroup.addButtonToGroup("scores")
UiHighlightGroup.addButtonToGroup("noSuchButton")
UiHighlightGroup.addFunctionToGroup("onMenuMoved")
UiHighlightGroup.setSelectedScale(1.2, 1.2, 1)
local menu = UiHighlightGroup.initialise()
UserInterfaceSystem.addUiHighlightGroup(page, menu)

UiHighlightScrollGroup.create("optionsList", UiHighlightScrollGroup.getGroupType("VERTICAL"), state)
for i = 0, 5 do
    UiHighlightScrollGroup.addSelectableButtonToGroup("entry" .. i, i ~= 4)
    UiHighlightScrollGroup.addSlot(0.5, 0.8 - 0.1 * i, 0, i < 4)
end
UiHighlightScrollGroup.setVisibleMax(4)
UiHighlightScrollGroup.setLooping(false)
UiHighlightScrollGroup.addFunctionToGroup("onListMoved")
UserInterfaceSystem.addUiHighlightScrollGroup(page, UiHighlightScrollGroup.initialise())

UiScrollGroup.create("carousel", UiScrollGroup.getGroupType("HORIZONTAL"), state)
for i = 0, 4 do
    UiScrollGroup.addButtonToGroup("car" .. i)
    UiScrollGroup.addSlot(0.1 + 0.2 * i, 0.3, 0, true, 0, 0.01 * i, 0)
end
UiScrollGroup.setSideScales(0.8, 0.8, 1, 0.6, 0.6, 1)
UiScrollGroup.setSideOpacity(0.7, 0.3)
UiScrollGroup.setSelectedScale(1.5, 1.5, 1)
UiScrollGroup.addFunctionToGroup("onCarouselMoved")
local carousel = UiScrollGroup.initialise()
UserInterfaceSystem.addScrollGroup(page, carousel)
UserInterfaceSystem.addUiHighlightGroup(page, carousel)

for row = 0, 1 do
    UiGroup.create("row" .. row, UiGroup.getGroupType("HORIZONTAL"), state)
    UiGroup.addToGroup("label" .. row)
    for cell = 0, 2 do UiGroup.addToGroup("cell" .. row .. cell) end
    UserInterfaceSystem.addGroup(page, UiGroup.addToGroup("noSuchCell"))
end
UiGridGroup.create("grid", UiGridGroup.getGroupType("GRID"), state)
UiGridGroup.addGroupToGroup("row0")
UiGridGroup.addGroupToGroup("row1")
UiGridGroup.addSlot(0.5, 0.6, 0, true)
UiGridGroup.addSlot(0.5, 0.5, 0, true)
UiGridGroup.addFunctionToGroup("onGridMoved")
UserInterfaceSystem.addGridGroup(page, UiGridGroup.initialise())

UiAppearenceGroup.create("looks", UiAppearenceGroup.getGroupType("NONE"), state)
UiAppearenceGroup.addSpriteToGroup("red")
UiAppearenceGroup.addSpriteToGroup("green")
UiAppearenceGroup.addFunctionToGroup("onLooksMoved")
UserInterfaceSystem.addAppearenceGroup(page, UiAppearenceGroup.setIgnoreRepositioning(true))

UiDisplayGroup.create("captions")
UserInterfaceSystem.addDisplayGroup(page, UiDisplayGroup.addSpriteToGroup("caption"))

UiFont.create("title", true)
UiFont.setSize(0.5, -1)
UiFont.addFontStringColor(1, 0.5, 0, 1)
UserInterfaceSystem.addUiFontItem(page, UiFont.addFontStringId("S_TITLE", 0.5, 0.9, 0, "CENTER"))

UserInterfaceSystem.changeToPage(page)
