#pragma once
// The set-up of a prop body from its level node when the race spawns it: a placement record in
// the track's block of the SpatialComponentSystem's records (the node's world matrix mirrored
// into the physics frame), keyed "<id text of the entity>_SpatialComponent_", the prop's
// physics actor there and a bound placement component. When the track's block refuses the
// record (full, or no track registered) the prop gets no actor and no component.

class cPREntity;
class GameEntity;
class GameEntityBody;

// Registers the set-up of the five prop types with the race's level nodes.
void RegisterPropSetUps();

// The set-up of one prop of its body's type; false when the record was refused.
bool SetUpPropFromLevelNode(GameEntityBody& body, cPREntity& node);
