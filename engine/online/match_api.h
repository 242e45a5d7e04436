#pragma once
// cMatchAPI: the match-making front end, a server of the stub content. It owns the invitation
// slave (made at construction) and the match-making slave (made by the first Initialize), each
// an instance of the class the class registry designates below the slave interface, from memory
// pool 18. The game calls the slave's operations through Slave(); the slaves report outcomes as
// synchronous messages {class index of cMatchAPI, code} sent in cMatchAPI's name:
//
//   code  meaning                          arguments (variant stack, in order)
//   0     initialised                      true, int 0
//   1     terminated                       true
//   2     session created                  success
//   3     session joined                   success, int local player id or failure code
//   4     host lost, migration started     -
//   5     host migration finished          -
//   7     left the session                 true
//   8     game started                     true
//   11    game ended                       true
//   12    session lost                     int reason
//   13    player joined                    int player id
//   15    player left                      int player id, int reason, int player number
//   16    search finished                  success
//   18    invitation received              truth: already in that session
//
// Main thread only.

#include "engine/core/object/stub_content.h"
#include "engine/online/match_api_slave.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

// The result of every match-making operation.
enum OnlineResult : int32_t {
    kOnlineOK = 0,
    kOnlineInitializedAlready = 1,
    kOnlineNotInitialized = 2,
    kOnlineNoInterface = 3,
    kOnlineFailed = 4,
    kOnlineNotImplemented = 5,
    kOnlineBusy = 6,
    kOnlineTooManyArguments = 7,
    kOnlineInvalidParameter = 8,
    kOnlineInvalidProcedure = 9,
    kOnlineUnsupportedParameter = 10,
    kOnlineNoUser = 11,
    kOnlineNotInvited = 12,
    kOnlineInternalError = 13,
    kOnlineCancelled = 14,
    kOnlineNoSession = 15,
    kOnlineNotOnline = 16,
    kOnlineOnlinePlayDisabled = 17,
    kOnlineNoNetworkConnection = 18,
    kOnlineDisabledByRating = 19,
    kOnlineInProgress = 20,
};
// "OK", "InProgress" ...; "Unknown" outside 0 to 20.
const char* OnlineResultName(int32_t result);

// One filter of a search description: compares the lobby's value of a context with a value
// (comparison 0 equal, 1 not equal, 2 less, 3 less or equal, 4 greater, 5 greater or equal);
// `fixed` takes the entry's value, otherwise the searching machine's value of that context.
struct MatchSearchFilter {
    uint32_t contextId = 0;
    int32_t value = 0;
    int32_t comparison = 0;
    uint8_t fixed = 0;
};

struct MatchSearchDescription {
    int32_t typeId = 0;
    std::vector<MatchSearchFilter> filters;
};

class cMatchAPI : public cStubContent {
    BRISOLT_CLASS(cMatchAPI, cStubContent);

public:
    enum : int32_t {
        kMsgInitialized = 0,
        kMsgTerminated = 1,
        kMsgSessionCreated = 2,
        kMsgSessionJoined = 3,
        kMsgHostMigrationStarted = 4,
        kMsgHostMigrationFinished = 5,
        kMsgSessionLeft = 7,
        kMsgGameStarted = 8,
        kMsgGameEnded = 11,
        kMsgSessionLost = 12,
        kMsgPlayerJoined = 13,
        kMsgPlayerLeft = 15,
        kMsgSearchFinished = 16,
        kMsgInvitationReceived = 18,
    };
    static constexpr int kPool = 18;

    static void DeclareProperties(cClassRecord& record);

    cMatchAPI();
    ~cMatchAPI() override;

    // Initialises the invitation slave (which reads the command line).
    void Init() override;

    // Null while none exists.
    static cMatchAPI* Instance() { return s_instance; }

    // Makes the slave on first use, then runs its Initialize; 3 without a slave.
    int32_t Initialize(int32_t profileIndex);
    // The slave's Terminate; its join callback and local session data are dropped.
    int32_t Terminate();
    // The invitation slave's update, then the slave's.
    void Update() override;
    void Shutdown() override;

    void AddSearchDescription(MatchSearchDescription description) { m_searchDescriptions.push_back(std::move(description)); }
    // Null when no description has the type id.
    const MatchSearchDescription* FindSearchDescription(int32_t typeId) const;

    iMatchAPISlave* Slave() const { return m_slave; }
    iMatchAPIInvitationSlave* InvitationSlave() const { return m_invitationSlave; }
    // Hands the front end a slave made elsewhere (tests); the old one is released.
    void AdoptSlave(iMatchAPISlave* slave);
    int32_t LastResult() const { return m_lastResult; }

    // Closed until the game can handle invitations; message 18 waits for it.
    bool InvitationGateOpen() const { return m_invitationGate != 0; }
    void SetInvitationGate(bool open) { m_invitationGate = open ? 1 : 0; }

    // Sends {cMatchAPI, code}; each argument is a truth value (kTruth) or an integer.
    struct Argument {
        bool truth;
        int32_t value;
    };
    static Argument Truth(bool value) { return {true, value ? 1 : 0}; }
    static Argument Integer(int32_t value) { return {false, value}; }
    void Post(int32_t code, std::initializer_list<Argument> arguments = {});

private:
    void ReleaseSlaves();

    static inline cMatchAPI* s_instance = nullptr;

    iMatchAPISlave* m_slave = nullptr;                          // owned
    iMatchAPIInvitationSlave* m_invitationSlave = nullptr;      // owned
    int32_t m_lastResult = 0;
    std::vector<MatchSearchDescription> m_searchDescriptions;
    uint8_t m_invitationGate = 0;
};
