#pragma once
// Signatures of bound methods for the registration tests: "name(arguments)results", each value
// by its letter: b bool, u unsigned, i signed, f float, s string, p pointer, x byte block.

#include "game/ui/script_object.h"

#include <string>
#include <vector>

inline std::string ScriptTypeLetters(const ScriptValueList& list)
{
    std::string letters;
    for (const std::shared_ptr<ScriptValue>& value : list)
        letters += "buifspx"[value->type < 7 ? value->type : 6];
    return letters;
}

inline std::vector<std::string> ScriptSignatures(const ScriptObject& object)
{
    std::vector<std::string> signatures;
    for (const std::shared_ptr<ScriptMethod>& method : object.Methods())
        signatures.push_back(method->methodName + "(" + ScriptTypeLetters(method->arguments) + ")" +
                             ScriptTypeLetters(method->results));
    return signatures;
}
