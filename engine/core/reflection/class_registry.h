#pragma once
// The class registry: every class record by name and, once finalised, by class index.
//
// Registering a class: declare it in its header and register it in its own .cpp, one line each:
//
//     class cFoo : public cBar {
//         BRISOLT_CLASS(cFoo, cBar);
//     public:
//         static void DeclareProperties(cClassRecord& record);   // optional: attributes, properties
//         ...
//     };
//
//     BRISOLT_REGISTER_CLASS(cFoo);                  // in foo.cpp; a factory that makes a cFoo
//     BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(cFoo);  // or: abstract, or made by other code
//
// Registration runs during static initialisation, parents first, whatever the order of the
// translation units; registering an already registered class does nothing. The engine libraries
// are linked whole, so no registration is dropped. The process-wide registry (`Global`) lives
// until the last registered record is destroyed at exit, which then shuts the memory manager
// down.
// Other registries (tests) are plain objects whose records are made with cClassRecord::Create.
//
// Registration and finalisation run on the main thread before other threads exist; afterwards
// the registry is only read, from any thread, without locks.

#include "engine/core/reflection/class_record.h"

#include <cstdint>
#include <new>

class cClassRegistry {
public:
    cClassRegistry();
    ~cClassRegistry();
    cClassRegistry(const cClassRegistry&) = delete;
    cClassRegistry& operator=(const cClassRegistry&) = delete;

    // The process-wide registry, created by the first registration.
    static cClassRegistry& Global();

    // Null when no class of that name is registered.
    const cClassRecord* FindClass(const char* name) const;
    // The class numbered `index` at finalisation, or null.
    const cClassRecord* FindClassByIndex(int32_t index) const;
    // The class without parent (cObject in the global registry).
    const cClassRecord* Root() const { return m_root; }

    // Orders, numbers and codes the class tree. False when two class names hash alike. Runs
    // once; later calls return true at once.
    bool FinalizeHierarchy();
    bool IsFinalized() const { return m_finalized; }
    // The index the next class would get: number of classes + 1 after finalisation.
    int32_t NextClassIndex() const { return m_nextIndex; }

private:
    friend class cClassRecord;
    struct cTables;

    void EnterName(cClassRecord* record);
    // Finalisation steps.
    void ApplyOrderList(cClassRecord* record);
    void NumberClasses(cArray<cClassRecord*>& prioritised, const cArray<cClassRecord*>& others);
    static int32_t BuildIsACodes(cClassRecord* record);
    static void PushBit(cClassRecord* record, uint32_t bit);
    static bool HasNameHashCollision(const cArray<cClassRecord*>& classes);

    cTables* m_tables;
    cClassRecord* m_root = nullptr;
    int32_t m_nextIndex = 1;
    bool m_finalized = false;
};

// Static-initialisation plumbing behind the macros below.
namespace class_registration {

// Counts the registered classes of the process; the last one out destroys the global registry.
void AddRegistrar();
void RemoveRegistrar(cClassRecord*& record);

// Makes the record of a class whose parent record is `parent` (null only for the root) in the
// global registry and runs its property declarations.
cClassRecord* MakeRecord(cClassRecord*& record, const char* name, cClassRecord* parent,
                         cClassRecord::Factory factory, uint32_t size,
                         void (*declare)(cClassRecord&));

template <typename T>
cObject* CreateObject(int pool)
{
    return new (pool) T();
}

// Null when the class is already registered (or its parent could not be).
template <typename T>
cClassRecord* Register(cClassRecord*& record, const char* name, cClassRecord::Factory factory)
{
    if (record != nullptr) {
        return nullptr;
    }
    cClassRecord* parent = nullptr;
    void (*declare)(cClassRecord&) = nullptr;
    if constexpr (requires { typename T::Super; }) {
        T::Super::RegisterClass();
        parent = T::Super::Class();
        if (parent == nullptr) {
            return nullptr;
        }
        if (&T::DeclareProperties != &T::Super::DeclareProperties) {
            declare = &T::DeclareProperties;
        }
    } else {
        declare = &T::DeclareProperties;
    }
    return MakeRecord(record, name, parent, factory, sizeof(T), declare);
}

template <typename T>
struct cRegistrar {
    cRegistrar()
    {
        AddRegistrar();
        T::RegisterClass();
    }
    ~cRegistrar() { RemoveRegistrar(T::s_class); }
};

}  // namespace class_registration

// Inside the class body: the class record global, GetClass and RegisterClass. Leaves the
// class body in private access.
#define BRISOLT_CLASS(ClassName, ParentName)                                        \
public:                                                                             \
    using Super = ParentName;                                                       \
    static cClassRecord* RegisterClass();                                           \
    static cClassRecord* Class() { return s_class; }                                \
    const cClassRecord* GetClass() const override { return s_class; }               \
                                                                                    \
private:                                                                            \
    template <typename>                                                             \
    friend struct class_registration::cRegistrar;                                   \
    static inline cClassRecord* s_class = nullptr

#define BRISOLT_REGISTER_CLASS_AS(ClassName, NameText, FactoryFunction)              \
    cClassRecord* ClassName::RegisterClass()                                        \
    {                                                                               \
        return class_registration::Register<ClassName>(s_class, NameText, FactoryFunction); \
    }                                                                               \
    static const class_registration::cRegistrar<ClassName> s_classRegistrar_##ClassName

#define BRISOLT_REGISTER_CLASS(ClassName) \
    BRISOLT_REGISTER_CLASS_AS(ClassName, #ClassName, &class_registration::CreateObject<ClassName>)

#define BRISOLT_REGISTER_CLASS_WITHOUT_FACTORY(ClassName) \
    BRISOLT_REGISTER_CLASS_AS(ClassName, #ClassName, nullptr)
