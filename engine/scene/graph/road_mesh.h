#pragma once
// The drawable of a road: its strip (road_strip.h) in a vertex buffer, drawn by one sub-mesh
// "RoadSubMesh" with the road material and the texture set that the road's Material names, on a
// node "Road" in the scene that the main window shows. Main thread only.

class c3DEngine;
class c3DNode;
class cString;
struct cRoadStrip;

// The node "Road" drawing a strip that BuildRoadStrip filled, initialised, with one reference for the caller; null when
// the engine cannot make it. The material and textures are those among the loaded resources; a
// missing one leaves its binding empty. The node's box holds the strip's edge points, so the
// road is culled by where it lies. Without a main window showing a scene the node is in none.
c3DNode* BuildRoadNode(c3DEngine& engine, const cRoadStrip& strip, const cString& material);
