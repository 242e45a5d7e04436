#pragma once
// cEffectServer: the server of running visual effects. So far the least that entities and the
// world use of it: the list of live effects, each bound to a matrix or a scene node and carrying
// a stop flag, the template lookup, playing, stopping by name and resetting. An effect only
// records what it was asked; nothing is drawn or advanced yet. Main thread only.

#include "engine/core/containers/array.h"
#include "engine/core/math/mat4x3.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/text/string.h"

class c3DNode;

// The design of an effect, found by its resource name.
class cEffectTemplate : public cNamedObject {
    BRISOLT_CLASS(cEffectTemplate, cNamedObject);
};

struct cEffect {
    const cEffectTemplate* effectTemplate;
    cString name;               // the instance name it was played under
    mat4x3 matrix;              // where it was played (identity when at a node)
    cWPtr node;                 // the node it is bound to; null when played at a matrix
    bool stop = false;          // set to end the effect
};

class cEffectServer : public cStubContent {
    BRISOLT_CLASS(cEffectServer, cStubContent);

public:
    cEffectServer();
    // Destroys every effect.
    ~cEffectServer() override;

    // Null while none exists.
    static cEffectServer* Instance() { return s_instance; }

    // The content of the resource of that name (lower-cased, '\' turned into '/') when it is an
    // effect template; null otherwise.
    static const cEffectTemplate* FindTemplate(const cString& name);

    // A new running effect at the matrix or bound to the node; null for a null template or node.
    cEffect* Play(const cEffectTemplate* effectTemplate, const mat4x3& matrix, const cString& name);
    cEffect* PlayAtNode(const cEffectTemplate* effectTemplate, c3DNode* node, const cString& name);
    // Sets the stop flag of every running effect of that name.
    void StopByName(const cString& name);
    // Destroys every running effect.
    void Reset();

    const cArray<cEffect*>& LiveEffects() const { return m_effects; }

private:
    cEffect* Start(const cEffectTemplate* effectTemplate, const mat4x3& matrix, c3DNode* node, const cString& name);

    static inline cEffectServer* s_instance = nullptr;

    cArray<cEffect*> m_effects;
};
