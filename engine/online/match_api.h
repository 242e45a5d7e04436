#pragma once
// cMatchAPI: the match-making front end. Each step answers 20 when its outcome follows as a
// message {cMatchAPI, code} whose argument stack holds the success truth ("bool"), or a final
// result; without an implementation object every step answers 3. Message codes: 0 opened,
// 2 session created, 8 session started, 11 session ended, 7 session left, 1 closed.
// Main thread only.

#include "engine/core/object/stub_content.h"

#include <cstdint>
#include <memory>

// What a session is created with: its kind, the two place counts and a further setting.
struct MatchSessionParameters {
    int32_t kind = 0;
    int32_t publicPlaces = 0;
    int32_t privatePlaces = 0;
    int32_t setting = 0;
};

// The platform's side of the front end.
class cMatchImplementation {
public:
    virtual ~cMatchImplementation() = default;
    virtual int32_t Open(int32_t profileIndex) = 0;
    virtual int32_t Close(int32_t profileIndex) = 0;
    virtual int32_t CreateSession(const MatchSessionParameters& parameters) = 0;
    virtual int32_t StartSession() = 0;
    virtual int32_t EndSession() = 0;
    virtual int32_t LeaveSession() = 0;
    virtual bool HasSession() const = 0;
    // The status of the last step, read when a message reports failure.
    virtual int32_t Status() const = 0;
};

class cMatchAPI : public cStubContent {
    BRISOLT_CLASS(cMatchAPI, cStubContent);

public:
    static constexpr int32_t kPending = 20;
    static constexpr int32_t kNoImplementation = 3;
    enum : int32_t {
        kMsgOpened = 0,
        kMsgClosed = 1,
        kMsgCreated = 2,
        kMsgLeft = 7,
        kMsgStarted = 8,
        kMsgEnded = 11,
    };

    cMatchAPI();
    ~cMatchAPI() override;

    // Null while none exists.
    static cMatchAPI* Instance() { return s_instance; }

    void SetImplementation(std::unique_ptr<cMatchImplementation> implementation) { m_implementation = std::move(implementation); }

    int32_t Open(int32_t profileIndex);
    int32_t Close(int32_t profileIndex);
    int32_t CreateSession(const MatchSessionParameters& parameters);
    int32_t StartSession();
    int32_t EndSession();
    int32_t LeaveSession();
    bool HasSession() const { return m_implementation != nullptr && m_implementation->HasSession(); }
    int32_t Status() const { return m_implementation != nullptr ? m_implementation->Status() : kNoImplementation; }

    // Sends {cMatchAPI, code} with the success truth.
    void PostOutcome(int32_t code, bool success);

private:
    static inline cMatchAPI* s_instance = nullptr;

    std::unique_ptr<cMatchImplementation> m_implementation;
};
