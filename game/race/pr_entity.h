#pragma once
// cPREntity: the run-time entity class of the race's level nodes. Its class record carries the
// 33 game events as its named message codes (game_events.h), which is how editors, message-type
// properties and scripts find an event by its display name.

#include "engine/world/entity/entity.h"

class cPREntity : public cEntity {
    BRISOLT_CLASS(cPREntity, cEntity);

public:
    static void DeclareProperties(cClassRecord& record);
};
