// make_stub_content SOURCE OUTPUT: writes the stub content file (exports/stub.exp) from its text
// source with the engine's own saver.
//
// Source form, one item a line; blank lines and lines starting with '#' are skipped:
//     [cLocalSettings]          a server class; the lines below set its values
//     LuaStackTrace = 5         a stored property and its value in the property's text form
//     BotNames += Ada           appends an element to an array property, in its text form
//     Materials += cZNTPhysxMaterialData { Name = collision_dirt; StaticFriction = 0.8 }
//                               appends a new object of the class to an object array, its
//                               properties set in their text form (no ';' inside a value)
//     Key = Class { ... }       sets a single object property to a new object of the class
//                               (inside { }, a reference property takes the name of an object
//                               appended to the same server above it: "ChannelGroup = Sfx")
//     UISounds.Accept.Name = sound/ui/accept.wav
//                               a value of a member object (of a member object ...) of the
//                               server, in its text form
//     ZNTCampaign.Stages[0].Events += ZNTCampaignEvent { ID = E1 }
//                               "Array[i]" names element i of an object array appended above;
//                               values, appends and objects reach into it the same way
//     Package = common          under [cResourceManager]: a package descriptor of that name
//                               (export type Game, loaded when the game asks), in line order
//     Package = shaders Static  the same with its export type named: Level, Static (loaded by
//                               the resource manager's Init, before the 3D servers start), Game
//                               or DLC
// Every non-transient server of this program is written, in server order, with its built-in
// defaults where the source sets nothing. Unknown or transient classes and unknown properties
// are errors. The output is written to a temporary file first and renamed, so a failure never
// leaves a partial file. Exit code 0 on success, 1 with a message on standard error otherwise.

#include "engine/core/io/memory_stream.h"
#include "engine/core/object/instance_container.h"
#include "engine/core/object/named_object.h"
#include "engine/core/object/stub_content.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/class_registry.h"
#include "engine/core/reflection/property.h"
#include "engine/core/reflection/property_object_location.h"
#include "engine/core/resources/resource_manager.h"
#include "tools/data_file.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

std::string Trimmed(const std::string& text)
{
    const char* blanks = " \t\r";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

cObject* FindServer(const cInstanceContainer& servers, const std::string& name)
{
    for (cObject* server : servers.Instances) {
        if (name == server->GetClass()->Name())
            return server;
    }
    return nullptr;
}

const cProperty* FindStoredProperty(const cObject* owner, const std::string& name)
{
    for (const cProperty* property : owner->GetClass()->Properties().Stored()) {
        if (name == property->Name().Text())
            return property;
    }
    return nullptr;
}

cStringW Wide(const std::string& text)
{
    cStringW wide;
    cString(text.c_str()).UTF8ToWide(wide);
    return wide;
}

// Where a source line went wrong, for the messages.
struct SourcePlace {
    const char* sourceName;
    int line;
};

bool Fail(const SourcePlace& at, const std::string& message)
{
    std::fprintf(stderr, "%s:%d: %s\n", at.sourceName, at.line, message.c_str());
    return false;
}

// The named object of that name held by an object array of the server; null when none.
cObject* FindServerObject(const cObject* server, const std::string& name)
{
    for (const cProperty* property : server->GetClass()->Properties().Stored()) {
        if (!property->IsArray() || !property->HoldsObject())
            continue;
        for (int32_t i = 0; i < property->GetCount(server); ++i) {
            cObject* element = property->GetObject(server, i);
            if (element != nullptr && element->IsA(cNamedObject::Class()) &&
                name == static_cast<cNamedObject*>(element)->GetName().CStr())
                return element;
        }
    }
    return nullptr;
}

bool IsReference(const cProperty& property)
{
    return !property.IsArray() && (property.Flags() & (kPropertyObject | kPropertyReference)) ==
                                      (kPropertyObject | kPropertyReference);
}

// Sets "Property = value" pairs, ';' between them, on the object; a reference names an object
// of the server.
bool ApplyMemberValues(const std::string& values, cObject* object, const cObject* server, const SourcePlace& at)
{
    std::size_t start = 0;
    while (start <= values.size()) {
        std::size_t end = values.find(';', start);
        if (end == std::string::npos)
            end = values.size();
        const std::string pair = Trimmed(values.substr(start, end - start));
        start = end + 1;
        if (pair.empty())
            continue;
        const std::size_t equals = pair.find('=');
        if (equals == std::string::npos)
            return Fail(at, "expected \"Property = value\" inside { }");
        const std::string key = Trimmed(pair.substr(0, equals));
        const cProperty* property = FindStoredProperty(object, key);
        if (property == nullptr || property->IsArray() || property->HoldsObject())
            return Fail(at, std::string(object->GetClass()->Name()) + " has no stored single value " + key);
        const std::string value = Trimmed(pair.substr(equals + 1));
        if (!IsReference(*property)) {
            property->FromString(object, 0, Wide(value));
            continue;
        }
        cObject* target = FindServerObject(server, value);
        if (target == nullptr)
            return Fail(at, "no object named " + value + " above in this server");
        property->SetObject(object, 0, target);
        if (property->GetObject(object, 0) != target)
            return Fail(at, value + " is no object that " + key + " may name");
    }
    return true;
}

// A new object from "Class { Property = value; ... }" that the property may hold; null (message
// printed) when the text is no such object.
cObject* MakeMemberObject(const std::string& text, const cProperty& property, const cObject* server,
                          const SourcePlace& at)
{
    const std::size_t open = text.find('{');
    if (open == std::string::npos || text.back() != '}') {
        Fail(at, "expected \"Class { Property = value; ... }\"");
        return nullptr;
    }
    const std::string className = Trimmed(text.substr(0, open));
    const cClassRecord* record = cClassRegistry::Global().FindClass(className.c_str());
    cObject* object = record != nullptr ? cClassRecord::CreateInstance(record, 0) : nullptr;
    if (object == nullptr || !cObjectTargetClass::Accepts(property, object)) {
        if (object != nullptr)
            object->Destroy();
        Fail(at, className + " is no class whose objects " + property.Name().Text() + " holds");
        return nullptr;
    }
    if (!ApplyMemberValues(text.substr(open + 1, text.size() - open - 2), object, server, at)) {
        object->Destroy();
        return nullptr;
    }
    return object;
}

// The object that one part of a key names in `owner`: "Member" a member object, "Array[i]"
// element i of an object array. Null when the part names neither.
cObject* FindPartObject(cObject* owner, const std::string& part)
{
    std::string name = part;
    int32_t element = -1;
    const std::size_t open = part.find('[');
    if (open != std::string::npos) {
        if (part.back() != ']' || open + 2 > part.size() - 1)
            return nullptr;
        const std::string digits = part.substr(open + 1, part.size() - open - 2);
        if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6)
            return nullptr;
        element = std::stoi(digits);
        name = part.substr(0, open);
    }
    const cProperty* property = FindStoredProperty(owner, name);
    if (property == nullptr || !property->HoldsObject() || IsReference(*property) || property->IsArray() != (element >= 0))
        return nullptr;
    if (element >= 0 && element >= property->GetCount(owner))
        return nullptr;
    return property->GetObject(owner, element >= 0 ? element : 0);
}

// The object that a key's last part belongs to: each part before a '.' names a member object or
// an element of an object array ("Stages[0]"), starting from the server; `key` keeps the last
// part. Null (message printed) when a part names neither.
cObject* FindKeyOwner(cObject* server, std::string& key, const SourcePlace& at)
{
    cObject* owner = server;
    for (std::size_t dot = key.find('.'); dot != std::string::npos; dot = key.find('.')) {
        const std::string part = key.substr(0, dot);
        cObject* object = FindPartObject(owner, part);
        if (object == nullptr) {
            Fail(at, std::string(owner->GetClass()->Name()) + " has no member object or array element " + part);
            return nullptr;
        }
        owner = object;
        key = key.substr(dot + 1);
    }
    return owner;
}

// Applies one "Property = value" or "Property += value" line to the server; "Member.Property"
// reaches into the server's member objects.
bool ApplyValue(const std::string& line, std::size_t equals, cObject* server, const SourcePlace& at)
{
    const bool append = equals > 0 && line[equals - 1] == '+';
    std::string key = Trimmed(line.substr(0, append ? equals - 1 : equals));
    const std::string value = Trimmed(line.substr(equals + 1));
    cObject* owner = FindKeyOwner(server, key, at);
    if (owner == nullptr)
        return false;
    const cProperty* property = FindStoredProperty(owner, key);
    if (property == nullptr)
        return Fail(at, std::string(owner->GetClass()->Name()) + " has no stored property " + key);
    if (append != property->IsArray())
        return Fail(at, key + (append ? " is no array: set it with =" : " is an array: append to it with +="));
    if (!property->HoldsObject()) {
        if (append)
            property->InsertFromString(owner, -1, Wide(value));
        else
            property->FromString(owner, 0, Wide(value));
        return true;
    }
    cObject* object = MakeMemberObject(value, *property, server, at);
    if (object == nullptr)
        return false;
    if (append)
        property->InsertObjectAt(owner, -1, object);
    else
        property->SetObject(owner, 0, object);
    return true;
}

// "NAME [EXPORT TYPE]" into a package descriptor; false on an empty name or an unknown type.
bool AddPackage(cObject* server, const std::string& value)
{
    constexpr const char* kExportTypes[] = {"Level", "Static", "Game", "DLC"};
    std::istringstream words(value);
    std::string name;
    std::string typeName = "Game";
    if (!(words >> name))
        return false;
    words >> typeName;
    const auto type = std::find(std::begin(kExportTypes), std::end(kExportTypes), typeName);
    std::string rest;
    if (type == std::end(kExportTypes) || words >> rest)
        return false;
    auto* descriptor =
        static_cast<cPackageDescriptor*>(cClassRecord::CreateInstance(cPackageDescriptor::Class(), 0));
    if (descriptor == nullptr)
        return false;
    descriptor->SetName(cString(name.c_str()));
    descriptor->SetExportType(int32_t(type - std::begin(kExportTypes)));
    static_cast<cResourceManager*>(server)->GetPackageDescriptors().PushBack(descriptor);
    return true;
}

// Sets the source's values on the servers; false (message printed) at the first error.
bool ApplySource(std::istream& source, const char* sourceName, const cInstanceContainer& servers)
{
    cObject* server = nullptr;
    std::string line;
    for (int number = 1; std::getline(source, line); ++number) {
        line = Trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            std::string name = Trimmed(line.substr(1, line.size() - 2));
            server = FindServer(servers, name);
            if (server == nullptr || server->GetClass()->Attributes().Has(kClassAttrTransient)) {
                std::fprintf(stderr, "%s:%d: %s is not a server whose values stub.exp stores\n", sourceName,
                             number, name.c_str());
                return false;
            }
            continue;
        }
        std::size_t equals = line.find('=');
        if (server == nullptr || equals == std::string::npos) {
            std::fprintf(stderr, "%s:%d: expected [server class] or \"Property = value\"\n", sourceName, number);
            return false;
        }
        if (Trimmed(line.substr(0, equals)) == "Package" && server->IsA(cResourceManager::Class())) {
            if (!AddPackage(server, Trimmed(line.substr(equals + 1)))) {
                std::fprintf(stderr, "%s:%d: expected \"Package = name [Level|Static|Game|DLC]\"\n", sourceName, number);
                return false;
            }
            continue;
        }
        if (!ApplyValue(line, equals, server, {sourceName, number}))
            return false;
    }
    return true;
}

bool MakeStubContent(const char* sourceName, const char* outputName)
{
    std::ifstream source(sourceName);
    if (!source) {
        std::fprintf(stderr, "Cannot read %s\n", sourceName);
        return false;
    }
    if (!cClassRegistry::Global().FinalizeHierarchy()) {
        std::fprintf(stderr, "Two engine class names have the same hash\n");
        return false;
    }
    cInstanceContainer servers;
    servers.MarkMemberOwned();
    servers.Setup(cStubContent::Class(), "", "");
    servers.Load(true, false, nullptr);
    bool made = ApplySource(source, sourceName, servers);
    cMemoryStream stream;
    stream.MarkMemberOwned();
    if (made) {
        made = stream.Open(StreamWrite | StreamBinaryObjects) && servers.SaveValues(stream);
        stream.Close();
        if (!made)
            std::fprintf(stderr, "Cannot encode the servers' values\n");
    }
    if (made && !WriteFileAtomically(outputName, stream.GetBytes().GetData(), stream.GetBytes().GetLength())) {
        std::fprintf(stderr, "Cannot write %s\n", outputName);
        made = false;
    }
    for (int32_t i = servers.Instances.Count() - 1; i >= 0; --i)
        static_cast<cStubContent*>(servers.Instances[i])->Shutdown();
    servers.Clear();
    return made;
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_stub_content SOURCE OUTPUT\n");
        return 1;
    }
    return MakeStubContent(argv[1], argv[2]) ? 0 : 1;
}
