#pragma once
// The string ids of the fixed names of the game layer. The game names states, pages, items,
// systems, message and entity types by the StringHash of their names; these are the names the
// code itself compares against, computed by the compiler. "Appearence" is spelled so in the
// names the page scripts use.

#include "engine/platform/string_hash.h"

#include <cstdint>

// The kinds of UI elements: every element records the id of its kind's name.
inline constexpr uint32_t kUiSpriteItemId = StringHash("UiSpriteItem");
inline constexpr uint32_t kUiSpriteButtonId = StringHash("UiSpriteButton");
inline constexpr uint32_t kUiFontItemId = StringHash("UiFontItem");
inline constexpr uint32_t kUiDisplayGroupId = StringHash("UiDisplayGroup");
inline constexpr uint32_t kUiSelectableGroupId = StringHash("UiSelectableGroup");
inline constexpr uint32_t kUiSelectableAppearenceGroupId = StringHash("UiSelectableAppearenceGroup");
inline constexpr uint32_t kUiSelectableScrollGroupId = StringHash("UiSelectableScrollGroup");
inline constexpr uint32_t kUiSelectableHighlightGroupId = StringHash("UiSelectableHighlightGroup");
inline constexpr uint32_t kUiSelectableHighlightScrollGroupId = StringHash("UiSelectableHighlightScrollGroup");
inline constexpr uint32_t kUiSelectableGridGroupId = StringHash("UiSelectableGridGroup");
inline constexpr uint32_t kEmptyKindId = StringHash("Empty");   // an element of no kind

// Reserved page, item, texture and font names of the user interface.
inline constexpr uint32_t kDefaultId = StringHash("DEFAULT");
inline constexpr uint32_t kDefaultPageId = StringHash("DEFAULT_PAGE");
inline constexpr uint32_t kNoneId = StringHash("NONE");
inline constexpr uint32_t kNoRolloverId = StringHash("NO_ROLLOVER");
inline constexpr uint32_t kEmptyId = StringHash("EMPTY");   // also the empty transition
inline constexpr uint32_t kSearchUpArrowId = StringHash("searchUpArrow");
inline constexpr uint32_t kSearchDownArrowId = StringHash("searchDownArrow");
inline constexpr uint32_t kRenderToTickerTextureHashId = StringHash("renderToTickerTextureHash");
inline constexpr uint32_t kDebugFontId = StringHash("debugFont");

// Page transitions and item behaviours named by the scripts.
inline constexpr uint32_t kSlideId = StringHash("SLIDE");
inline constexpr uint32_t kFadeId = StringHash("FADE");
inline constexpr uint32_t kPulseId = StringHash("PULSE");
inline constexpr uint32_t kFlashId = StringHash("FLASH");
inline constexpr uint32_t kScaleId = StringHash("SCALE");
inline constexpr uint32_t kRotateId = StringHash("ROTATE");
inline constexpr uint32_t kPulsingId = StringHash("PULSING");
inline constexpr uint32_t kRotatingId = StringHash("ROTATING");
inline constexpr uint32_t kFlashingId = StringHash("FLASHING");

// The null state id (never registered: it stands for no state) and the race state's id.
inline constexpr uint32_t kNullStateId = StringHash("INVALID_STATE_NAME");
inline constexpr uint32_t kGameStateId = StringHash("GameState");

// Sentinel ids and the names of the car's entity and component-data types.
inline constexpr uint32_t kNoCarEntityId = StringHash("NO_CAR_ENTITY");
inline constexpr uint32_t kInvalidComponentId = StringHash("INVALID_COMPONENT_ID");
inline constexpr uint32_t kInvalidComponentTypeId = StringHash("INVALID_COMPONENT_TYPE");
inline constexpr uint32_t kInvalidEntityTypeId = StringHash("INVALID_ENTITY_TYPE");
inline constexpr uint32_t kInvalidEntityNameId = StringHash("INVALID_ENTITY_NAME");
inline constexpr uint32_t kAiSettingsDataId = StringHash("AiSettingsData");
inline constexpr uint32_t kVehicleComponentDataId = StringHash("VehicleComponentData");
inline constexpr uint32_t kRaceAiComponentDataId = StringHash("RaceAiComponentData");
inline constexpr uint32_t kGraphicModelComponentDataId = StringHash("GraphicModelComponentData");
inline constexpr uint32_t kSpatialComponentDataId = StringHash("SpatialComponentData");
inline constexpr uint32_t kCarEntityTypeId = StringHash("CarEntityType");
