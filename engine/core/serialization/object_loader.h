#pragma once
// cObjectLoader: turns an object stream, binary or XML, into live engine objects.
//
// Binary object stream (after the optional "BRIS" envelope; big-endian; a string is a 32-bit
// byte count and the bytes; the empty string ends a list):
//   property types  {string kind name without "cProperty", u16 type id}* ""   (not with 0x200)
//   classes         {string class name, u16 class id, {string property, u16 type id}* ""}* ""
//   root record     u32 object number, u16 class id (both absent with 0x1000), then one value
//                   per stored property of the class entry, each in its kind's binary form.
// Stream mode bits read here: 0x200 (no class table: class ids are registry indices and the
// values follow the live class's stored properties), 0x1000 (the root record has no header:
// its class is the target's).
// Object references inside values (written by cObjectSaver, read below for the kinds):
//   owned   0 none | 2 record          (1 is read like 2)
//   shared  0 none | 1 u32 number of a record read earlier | 2 record
//   weak    0 none | 1 u32 number (of a record read earlier or later)
// A nested record always has its header.
//
// Matching a file to the running program: a stored property is read into the live property of
// the same name when that one is stored (no attribute 16 or 19) and of exactly the same kind;
// otherwise its value is read into the scratch object with the template of its kind
// (cPropertyAll) and dropped. So added properties keep their constructed values, removed ones
// are skipped, reordered ones matched by name, and a kind that changed is skipped.
//
// XML form (a stream without StreamBinaryObjects; read, never written; element names lose one
// leading "_"; `v` is the only attribute read by name):
//   <any>                                        document element, ignored
//     <desc>                                     optional
//       <properties> <Float3 v="type id"/> ... </properties>
//       <classes> <cFoo> <Weight v="type id"/> ... </cFoo> ... </classes>
//     </desc>
//     <cFoo v="number" _Name="read-ahead value">  the root (several: each read, the last kept)
//       <Weight v="1.5"/>                         value: the kind's text form
//       <Points v="count"> <e v="1, 2, 3"/> ... </Points>   array (count: a hint)
//       <Bounds v="2"> <e v="..."/> <e v="..."/> </Bounds>  fixed parts (flag 0x200 / 0x800)
//       <Link v="number"/>                        reference (0: none)
//       <Main> <cBar> ... </cBar> </Main>         object inside its property
//       <Parts v="count"> <cBar/> <r v="number"/> </Parts>   array of objects and references
//     </cFoo>
//   </any>
// Without a class section no stored property is known and every property element is skipped.
// Property elements match stored properties by name, in any order. The object kinds read their
// elements through ReadOwnedElement / ReadSharedElement / ReadReferenceElement.
//
// Use (a short-lived local object; the loader never calls Init):
//     cObjectLoader loader;
//     cObject* root = loader.LoadFromStream(pool, stream, nullptr);
//     if (root != nullptr && root->IsA(cFoo::Class())) { root->AddRef(); root->Init(); }
// The returned root is no longer held by the loader (count as the graph left it, 0 for a new
// root), except roots of classes with class attribute 7, held until the next load or the
// loader's end.
//
// Failures: every failure sets the error flag (HasError) and ends the load. Any failure gives
// null: every object the load made is destroyed, also objects that hold one another (a record
// that names its own number or an owner's): each first lets go of the objects its stored
// properties hold. A target keeps the plain values read before the failure and lets go of the
// objects the load made and of references to itself: it is held by no more than before. XML failures also include malformed XML (ErrorText tells where), an
// unexpected element in "desc", a class named twice, a missing or malformed number or type id,
// and a root element whose object cannot be made. A class this program does not know or cannot instance is no
// failure: its records are read past and give no object (a root of such a class gives null
// with the flag clear). Every count, id and index of the file is checked; nested records are
// limited to kMaxNesting levels, XML elements to kMaxXmlDepth.
//
// Objects: each record calls OnLoad(true, loader) before its values and, when they were all
// read, gets kObjectFromFile (kObjectCopied cleared) and OnLoad(false, loader). A record
// without number that nothing took a reference to is destroyed when the load finishes; so are
// the objects a load made that hold one another but that neither the root reaches nor anything
// else holds (a skipped or replaced value that held them): see unreachable_objects.h. Shared
// references to the root itself (a record naming the root's number) are let go at the end of a
// successful load, leaving the reference empty: such a cycle would keep the whole graph alive
// after the root's last release.
//
// Loads never overlap: the shared-string table is process-wide, so every loader holds the
// process's load lock (recursive, for loads nested on one thread) from construction to
// destruction. Create a loader as a short-lived local on the thread that uses it.

#include "engine/core/containers/array.h"
#include "engine/core/containers/hash_map.h"
#include "engine/core/object/object.h"
#include "engine/core/object/ptr_arrays.h"
#include "engine/core/object/weak_ptr.h"
#include "engine/core/reflection/property_class.h"
#include "engine/core/serialization/loader_class.h"
#include "engine/core/serialization/xml_reader.h"

#include <cstdint>
#include <mutex>

class cProperty;
class cPropertyAll;
class cReadAhead;
class cSharedStringTable;
class cStream;

class cObjectLoader : public cXMLReader, public cClassIdTranslator {
    BRISOLT_CLASS(cObjectLoader, cXMLReader);

public:
    // Pool argument meaning "the pool recorded in the stream".
    static constexpr int kStreamPool = -2;
    // Deepest nesting of records inside records.
    static constexpr int32_t kMaxNesting = 1000;
    // Deepest XML element: the document, the root, two levels (property, object) per nested
    // record, a property and its "e" or "r" element, and some room; skipped elements count too.
    static constexpr int32_t kMaxXmlDepth = 2 * kMaxNesting + 8;

    cObjectLoader();
    // Releases every table, the root hold and the lists, and empties the shared-string table.
    ~cObjectLoader() override;

    // ---- whole streams ----
    // By the stream's mode: binary without class table (0x80 and 0x200), binary (0x80), else
    // the XML form.
    cObject* LoadFromStream(int pool, cStream& stream, cObject* target);
    // The XML form. The root is the target when given, else the object of the last root element.
    cObject* ReadXML(int pool, cStream& stream, cObject* target);
    // One class table and root. `target`, when given, is read into instead of a new object.
    cObject* ReadBinary(cStream& stream, int pool, cObject* target);
    cObject* ReadBinaryWithoutClassTable(cStream& stream, int pool, cObject* target);
    // Only classes deriving from `base` (or it) may appear in the stream: a record or class
    // entry of any other class fails the load before anything of that class is made. Null
    // lifts the restriction. Kept across resets.
    void RestrictClassesTo(const cClassRecord* base) { m_allowedBase = base; }

    // ---- the steps, for callers that keep several class tables and roots in one stream ----
    // Resets, then links the stream and notes the pool (kStreamPool: the stream's).
    void Begin(cStream& stream, int pool);
    // Releases the root hold, empties the tables and clears the error flag.
    void Reset();
    bool ReadClassTable();
    // The record's number and class entry (null entry: an unknown class); false on failure.
    bool ReadObjectHeader(uint32_t& number, const cLoaderClass*& entry);
    // A new object for the entry (held by the loader when it has class attribute 7); null for
    // an unknown class, a class without factory or a cDeed whose base is not found.
    cObject* CreateObjectForClass(const cLoaderClass* entry);
    // Registers the object under its number and reads its values (null object: skipped).
    bool ReadProperties(uint32_t number, cObject* object, const cLoaderClass* entry);
    // Resolves what is left, destroys unowned records, gives up the root hold; returns
    // `object`, or null after a failure.
    cObject* Finish(cObject* object);

    // Breaks a graph up: each object lets go of every object its stored properties hold (an
    // embedded member of its own), staying alive meanwhile; then each is destroyed unless
    // something else still holds it. A failed load does this with the objects it made; an owner
    // of a loaded graph whose shared references may form cycles can do it with the whole graph.
    static void DropObjects(const cWPtrList& objects);

    // ---- for the property kinds' Read ----
    cStream& Stream() const { return *m_stream; }
    int Pool() const { return m_pool; }
    bool HasError() const { return m_error; }
    void SetError() { m_error = true; }
    // Texts read from files share their buffers through this table (kept until a loader ends).
    static cSharedStringTable& SharedStrings();
    // Class ids of class-reference values: 0 is none (true); else the file's class entry (or,
    // without class table, the registry index); false for an id that names no known class.
    bool TranslateClassId(uint32_t id, const cClassRecord*& cls) override;
    // One owned reference (tag 0 / 1 / 2 + record), set or appended through
    // descriptor.SetOrInsertObject. With attribute 20 the record is read into the object the
    // property holds already (FindExistingElement; with attribute 22 a new one when none).
    bool ReadOwnedObject(const cProperty& descriptor, cObject* owner);
    // One shared reference (tag 0 / 1 + number / 2 + record), set or appended likewise.
    bool ReadSharedObject(const cProperty& descriptor, cObject* owner);
    // One weak reference (tag 0 / 1 + number): the record's object, or a fix-up resolved when
    // that record is read; none at the end of the load when it never is.
    bool ReadObjectReference(const cProperty& descriptor, cObject* owner);
    // The XML element readers of the object kinds (their ReadElement), for the element being
    // started. On the property's own element (`element` "r", `v` the number, or the count of an
    // array): 0 sets none (owned with attribute 20: kept); a number sets that object (shared:
    // read before, else failure; weak: or a fix-up); an owned value takes no number; an array
    // is cleared (not with attribute 20) and reserved. On a child element: "r" as above,
    // appended to arrays; an object element makes the object (owned with attribute 20: the one
    // held, or with 22 a new one when none), sets or appends it and reads its elements. The
    // weak kind takes only "r".
    bool ReadOwnedElement(const cProperty& descriptor, cObject* owner, const cString& element);
    bool ReadSharedElement(const cProperty& descriptor, cObject* owner, const cString& element);
    bool ReadReferenceElement(const cProperty& descriptor, cObject* owner, const cString& element);
    // The object read under a number; null for 0, an unknown number or an unknown class.
    cObject* FindObject(uint32_t number) const;
    // While a record's object gets OnLoad(true): the record's class entry, which tells the
    // stored properties that the object will not take (a kind that changed); null otherwise.
    const cLoaderClass* LoadingEntry() const { return m_loadingEntry; }
    // descriptor.SetObject(owner, -1, object of `number`) once that number is read.
    void AddFixup(uint32_t number, cObject* owner, const cProperty& descriptor);

protected:
    bool OnElementStart(const cString& name) override;
    bool OnElementEnd(const cString& name) override;

private:
    struct cFixup {
        cWPtr owner;
        const cProperty* descriptor;
    };
    // An open element of the XML object state: an object element (property null) or a property
    // element whose children are elements or objects.
    struct cXmlItem {
        cWPtr object;
        const cLoaderClass* entry;   // object elements: the class entry of the element name
        const cProperty* property;   // null for an object element
        int32_t index;               // next element, or the search start among the entry's
                                     // properties; -1: further children are skipped
    };
    enum class eXmlSection { None, PropertyTypes, Classes, Objects };
    // How an object-valued property holds its value: owns it, shares it, or refers to it weakly.
    enum class eObjectValue { Owned, Shared, Reference };

    cObject* ReadRoot(cObject* target);
    // The entry of a root stored without header: the class of the target.
    const cLoaderClass* TargetClassEntry(const cClassRecord* cls);
    bool ReadPropertyTypes();
    bool ReadClassEntry(const cString& name);
    // The class named "cProperty" + `name`, when that is a property kind.
    static const cClassRecord* FindKind(const cString& name);
    // A new entry for the class of that name (none when unknown), owned by the class table.
    cLoaderClass* AddClassEntry(uint32_t id, const cString& name);
    cLoaderClass* AddClassEntry(uint32_t id, const cClassRecord* cls);
    bool AddClassProperty(cLoaderClass& entry, const cString& name, const cClassRecord* kind);
    const cLoaderClass* CompactClassEntry(uint32_t index);
    bool ReadAheadValues(const cLoaderClass& entry);
    cObject* CreateFromBase();
    // Notes an object this load made (null passes through); a full list fails the load.
    cObject* Made(cObject* object);
    bool RegisterObject(uint32_t number, cObject* object, const cLoaderClass* entry);
    bool ReadValue(const cStoredProperty& stored, cObject* object, bool sameClass);
    // A record whose values were all read: marked as read from a file and told its load ended.
    void EndRecord(cObject* object);
    // The scratch object that templates read into at the current record depth: a record read
    // through an object-valued template lives in its slot, which only a later record of that
    // depth replaces, never one nested inside it while it is being read.
    cPropertyAll* Scratch();
    // The property of `object` that takes a stored value: the live reader, or for an object of
    // another class its own stored property of that name and kind; null when there is none.
    static const cProperty* LiveTarget(const cStoredProperty& stored, cObject* object, bool sameClass);
    // Values read ahead into `object`, except the Base that chose the base of a cDeed.
    void CopyReadAhead(const cStoredProperty& stored, const cProperty* into, cObject* object);
    // A value given by number, binary or XML: 0 is none (owned with attribute 20: the held
    // object is kept); a shared value takes a record read before that no member owns; a weak
    // one also a record not read yet, through a fix-up; an owned value takes no other number.
    // `complete`: a single value was set. False (error) for a number the rule refuses.
    bool SetByNumber(const cProperty& descriptor, cObject* owner, uint32_t number, eObjectValue kind, bool& complete);
    bool ReadNestedRecord(const cProperty& descriptor, cObject* owner, bool owned);
    // The object a nested record or element is read into: made and set or appended, or (owned,
    // attribute 20) the one the property holds, or with attribute 22 a new one when none.
    // `complete`: a single value was set. Null for an unknown class; false (error) past
    // kMaxNesting or for an object the property's member cannot hold.
    bool PlaceNestedObject(const cProperty& descriptor, cObject* owner, const cLoaderClass* entry, bool owned,
                           cObject*& object, bool& complete);
    // Whether the property may hold the object (its member's class); false sets the error.
    bool Accepts(const cProperty& descriptor, const cObject* object);
    void Hold(cObject* root, bool created);
    void ReleaseRoot();
    void ClearTables();
    void ResolveFixupsAsNone();
    void DestroyUnowned();
    // After a successful load that set shared references by number: empties the scratch objects,
    // destroys the made objects that neither `root` nor anything outside holds, and has the root
    // and the made objects let go of their shared references to the root.
    void ReleaseLeftBehind(cObject* root);
    // After a failure: the target lets go of the made objects and of itself.
    void ReleaseFromTarget();
    void ReleaseHeld();

    // ---- XML (object_loader_xml.cpp) ----
    void ResetXml();
    bool StartDescription(const cString& name);
    bool StartPropertyType(const cString& name);
    bool StartClass(const cString& name);
    bool StartClassProperty(const cString& name);
    bool StartRoot(const cString& name);
    bool StartInObject(const cString& name);
    bool StartProperty(const cString& name);
    bool StartObjectProperty(const cProperty& descriptor, cObject* owner);
    bool StartValueArray(const cProperty& descriptor, cObject* owner);
    void PrepareArray(const cProperty& descriptor, cObject* owner);
    bool StartArrayElement(const cString& name);
    bool StartNestedObject(const cString& name);
    void EndItem();
    // The class entry of an object element and its number; read-ahead values into m_readAhead.
    bool ReadObjectHead(const cString& name);
    const cString* FindReadAheadAttribute(const cStoredProperty& stored);
    void ApplyXmlReadAhead(cObject* object, const cLoaderClass& entry);
    bool ReadObjectElement(const cProperty& descriptor, cObject* owner, const cString& element, eObjectValue kind);
    bool PrepareObjectProperty(const cProperty& descriptor, cObject* owner, eObjectValue kind);
    bool SetReferenced(const cProperty& descriptor, cObject* owner, uint32_t number, eObjectValue kind);
    bool ReadNestedObject(const cProperty& descriptor, cObject* owner, bool owned);
    void HoldRoot(cObject* root, bool created);
    const cStringW& WideValue();
    void InternText(const cProperty& descriptor, cObject* owner, int32_t index);
    bool Fail();

    // Taken first and let go last, around everything the loader does.
    std::unique_lock<std::recursive_mutex> m_exclusion;
    const cClassRecord* m_allowedBase = nullptr;
    cStream* m_stream = nullptr;
    int m_pool = 0;
    bool m_error = false;
    bool m_compact = false;
    int32_t m_depth = 0;
    cObject* m_root = nullptr;          // one reference held while loading
    bool m_rootCreated = false;         // the load made the root (destroyed on failure)
    cPropertyAll* m_scratch;                                 // depth 0, and every XML template
    cArray<cPropertyAll*> m_deeperScratch;                   // depth 1, 2, ... made when first needed
    cReadAhead* m_readAhead;
    cIntHashMap<const cClassRecord*, uint32_t> m_kinds;     // type id -> kind class
    cIntHashMap<cLoaderClass*, uint32_t> m_classes;          // class id -> entry (owned)
    cIntHashMap<cWPtr, uint32_t> m_objects;                  // number -> object (null: unknown class)
    cIntHashMap<cFixup, uint32_t> m_fixups;                  // number -> waiting weak reference
    cWPtrList m_unowned;                                     // records without number, count 0
    cWPtrList m_held;                                        // class attribute 7: one reference each
                                                             // (unless a member took it over)
    cWPtrList m_made;                                        // every object this load made
    bool m_sharedByNumber = false;                           // made objects may hold one another
    const cLoaderClass* m_loadingEntry = nullptr;            // see LoadingEntry
    cWPtr m_target;                                          // the caller's object read into, until Finish

    // XML state. Every open element of the object state either pushed an item or set
    // m_skipNext; elements below a skipped one only count depth.
    bool m_rootRead = false;
    int32_t m_xmlDepth = 0;
    int32_t m_skipDepth = -1;                // -1: not skipping
    bool m_skipNext = false;                 // the open element's children are skipped
    eXmlSection m_section = eXmlSection::None;
    cLoaderClass* m_currentClass = nullptr;  // of the class section
    const cString* m_value = nullptr;        // the current element's v (null: none)
    cStringW m_valueW;
    cString m_attributeName;                 // of FindReadAheadAttribute
    const cLoaderClass* m_headEntry = nullptr;   // of the object element being started
    uint32_t m_headNumber = 0;
    bool m_propertyElement = false;          // element readers run on the property's own element
    cArray<cXmlItem, cArrayGrowth::Geometric> m_items;
    cArray<cStringW> m_collected;            // texts of a property with kPropertyCollectTexts
    cStringHashMap<cLoaderClass*> m_classNames;              // name -> entry (owned by m_classes)
};
