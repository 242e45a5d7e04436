#pragma once
// Result codes of every operation of the network layer, and the reasons a connection ends.
// The names are part of the protocol's vocabulary and spelt as the protocol spells them.

#include <cstdint>

enum class NetResult : int32_t {
    OK = 0,
    Failed = 1,
    NotSupported = 2,
    InternalError = 3,
    NotImplemented = 4,
    TimeOut = 5,
    BadPointer = 6,
    BadID = 7,
    BadProtocol = 8,
    InProgress = 9,
    BufferOverflow = 10,
    Socket_NotOpen = 11,
    Socket_TryAgain = 12,
    Socket_DataAvailable = 13,
    Packet_Read_CannotInit = 14,
    Packet_Read_NoData = 15,
    Packet_Rejected = 16,
    API_NoClient = 17,
    API_LocalClient = 18,
    API_NoServer = 19,
    API_ClientExists = 20,
    API_ServerExists = 21,
    API_NoServerFinder = 22,
    API_ServerFinderExists = 23,
    API_NoData = 24,
    ADDRFILTER_AlreadyInListded = 25,
    ADDRFILTER_NotInList = 26,
};

// 32-bit values carried by Disconnect and Client_Lost packets and by events.
enum class NetDisconnectReason : int32_t {
    Quit = 0,
    IncompatibleVersion = 1,
    RejectedByAddressFilter = 2,
    PingTimeOut = 3,
    BadProtocol = 4,
    TimedOut = 5,
    BadAuthentication = 6,
    AccountBanned = 7,
    Server_TooManyClients = 8,
    Server_EventInProgress = 9,
    Server_Shutdown = 10,
    Server_Kicked = 11,
    Server_Unavailable = 12,
    Content_Unavailable = 13,
};
