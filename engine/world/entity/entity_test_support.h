#pragma once
// Fixture of the entity tests: a finalised class registry, a message server, an initialised game
// object and helpers that make templates, components and entities (released at the end).

#include "engine/core/messages/message_server.h"
#include "engine/core/reflection/array_operation.h"
#include "engine/world/entity/entity_test_classes.h"
#include "engine/world/game/game.h"

#include <gtest/gtest.h>

#include <vector>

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
