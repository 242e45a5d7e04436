#pragma once
// Fixture of the engine physics layer tests: a physics server with a test SDK, its default
// platform scene (no gravity) and one engine scene made by the server, and helpers that load
// physics files and make node trees (released at the end).

#include "engine/core/io/memory_stream.h"
#include "engine/physics/ph_actor.h"
#include "engine/physics/ph_pose.h"
#include "engine/physics/ph_resource.h"
#include "engine/physics/ph_scene.h"
#include "engine/physics/ph_server.h"
#include "engine/scene/node/three_d_node.h"
#include "host/physx/nx_test_world.h"
#include "tests/support/fixture_bytes.h"
#include "tests/support/nxu_fixture_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// An "nxb" payload: the byte count, then the collection text.
inline FixtureBytes NxbPayload(const std::string& collection)
{
    return FixtureBytes().U32(static_cast<uint32_t>(collection.size())).Chars(collection.c_str());
}

class PhysicsLayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        server = Keep(new cPHServer);
        server->SetSDK(platform.sdk, platform.scene);
        scene = server->CreateScene(cString("world"));
        ASSERT_NE(scene, nullptr);
    }
    void TearDown() override
    {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            (*it)->Release();
        }
    }

    template <typename T>
    T* Keep(T* object)
    {
        object->AddRef();
        owned.push_back(object);
        return object;
    }

    static bool LoadPayload(cResource& resource, const FixtureBytes& payload)
    {
        cFixMemoryStream stream(payload.Data(), payload.Size());
        EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
        return resource.Load(stream);
    }
    // A physics resource loaded from the collection; its template.
    cPHActor* LoadTemplate(const std::string& collection)
    {
        auto* resource = Keep(new cPHResource);
        EXPECT_TRUE(LoadPayload(*resource, NxbPayload(collection)));
        return resource->Template();
    }
    c3DNode* Node(const char* name, c3DNode* parent = nullptr)
    {
        auto* node = static_cast<c3DNode*>(cClassRecord::CreateInstance(c3DNode::Class(), 0));
        node->SetName(cString(name));
        if (parent != nullptr) {
            parent->AddChild(node);
        } else {
            Keep(node);
        }
        return node;
    }

    // Declared first: the SDK outlives the server and its scenes.
    NxTestWorld platform{{0.0f, 0.0f, 0.0f}};
    cPHServer* server = nullptr;
    cPHScene* scene = nullptr;
    std::vector<cObject*> owned;   // released last first
};

// A collection actor with one shape of the kind.
inline NxuFixtureActor FixtureActor(const char* name, bool dynamic, NxShapeType shape = NX_SHAPE_BOX, NxU32 material = 0)
{
    NxuFixtureActor actor;
    actor.name = name;
    actor.dynamic = dynamic;
    NxuFixtureShape part;
    part.type = shape;
    part.material = material;
    actor.shapes.push_back(part);
    return actor;
}
