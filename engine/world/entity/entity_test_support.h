#pragma once
// Fixture of the entity tests: a finalised class registry, a message server, an initialised game
// object and helpers that make templates, components and entities (released at the end).

#include "engine/core/io/memory_stream.h"
#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/array_operation.h"
#include "engine/world/entity/entity_resource.h"
#include "engine/world/entity/entity_test_classes.h"
#include "engine/world/game/game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// A ".base" file in the text form: a template with two components.
inline const char* const kConeBaseFile = R"(<?xml version="1.0" encoding="utf-8"?>
<file>
  <desc>
    <properties><String v="1"/><Bool v="2"/><Enum v="3"/><MPtrArray v="4"/></properties>
    <classes>
      <cEntityBase v="100">
        <Name v="1"/><Freezed v="2"/><SnapType v="3"/><Components v="4"/><PhType v="3"/><Category v="3"/>
      </cEntityBase>
      <cJournalComponentBase v="101"><Name v="1"/></cJournalComponentBase>
      <cTestComponentBase v="102"><Name v="1"/></cTestComponentBase>
    </classes>
  </desc>
  <cEntityBase>
    <Name v="anything"/><Freezed v="0"/><SnapType v="2"/><PhType v="1"/><Category v="23"/>
    <Components v="2">
      <cJournalComponentBase><Name v="first"/></cJournalComponentBase>
      <cTestComponentBase><Name v="second"/></cTestComponentBase>
    </Components>
  </cEntityBase>
</file>
)";

// Loads a ".base" text into the resource.
inline bool LoadBaseText(cEntityResource& resource, const char* text)
{
    cFixMemoryStream stream(text, std::strlen(text));
    EXPECT_TRUE(stream.Open(StreamRead | StreamNoHeader));
    return resource.Load(stream);
}

class EntityTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(cClassRegistry::Global().FinalizeHierarchy()); }

    void SetUp() override
    {
        Journal().clear();
        game.MarkMemberOwned();
        server.MarkMemberOwned();
        game.SetFlags(kObjectInitialised);
    }
    void TearDown() override
    {
        for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
            (*it)->Release();
        }
    }

    template <typename T>
    T* Make()
    {
        auto* object = static_cast<T*>(cClassRecord::CreateInstance(T::Class(), 0));
        object->AddRef();
        owned.push_back(object);
        return object;
    }
    // A new component template of the class appended to the template; its index there.
    template <typename T>
    T* AddComponent(cEntityBase* base)
    {
        cObject* component = cClassRecord::CreateInstance(T::Class(), 0);
        EXPECT_GE(base->AccessComponents(kArrayOpInsert, -1, &component), 0);
        return static_cast<T*>(component);
    }
    cEntity* Instantiate(cEntityBase* base)
    {
        auto* entity = static_cast<cEntity*>(base->Instantiate(0));
        entity->AddRef();
        owned.push_back(entity);
        return entity;
    }

    cMessageServer server;
    cGame game;
    std::vector<cObject*> owned;
};
