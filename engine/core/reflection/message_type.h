#pragma once
// cMessageType: the key of a message, {class index of the class that defines the message, code
// within that class}. The message server subscribes and sends by it; the message-type property
// kind stores it in objects (class index -1: no class).

#include <cstdint>

struct cMessageType {
    int32_t a;      // class index of the class that defines the message
    int32_t b;      // code within that class

    uint32_t Hash() const { return static_cast<uint32_t>(a) * 19u + static_cast<uint32_t>(b); }
    bool operator==(const cMessageType&) const = default;
};
