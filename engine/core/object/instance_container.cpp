/*
 * Creates and fills a cInstanceContainer's instances. Setup stores the base class, folder and
 * extension. Load clears the container, gets the leaf classes in init order from CollectClasses
 * and creates one instance of each with the container as owner. When values are wanted, it reads
 * each instance through LoadInstance, either from the given stream or from the per-class file
 * ReadFromFile opens. SaveValues writes the stream form LoadInstance reads back. BuildFileName
 * derives a path from the folder, the class name minus its first m_nameSkip characters and the
 * extension.
 */
#include "engine/core/object/instance_container.h"

#include "engine/core/io/file.h"
#include "engine/core/io/file_system.h"
#include "engine/core/reflection/attribute.h"
#include "engine/core/reflection/property_declaration.h"
#include "engine/core/reflection/property_pointer_array.h"
#include "engine/core/serialization/object_loader.h"
#include "engine/core/serialization/object_saver.h"

BRISOLT_REGISTER_CLASS(cInstanceContainer);

void cInstanceContainer::DeclareProperties(cClassRecord& record)
{
    // Instances, an array of owned pointers, is the only property this class declares.
    cPropertyDeclaration declare(record.Properties());
    declare.Add<cPropertyMPtrArray>("Instances", &cInstanceContainer::Instances);
}

cInstanceContainer::~cInstanceContainer()
{
    Clear();
}

void cInstanceContainer::Setup(const cClassRecord* baseClass, const char* folder, const char* extension)
{
    m_baseClass = baseClass;
    m_folder = cString(folder);
    // An empty folder stays empty, so file names are just name plus extension. A non-empty one is
    // normalised so BuildFileName can append without checking for a separator: "Data\\Sys\\"
    // becomes "data/sys/".
    if (!m_folder.IsEmpty()) {
        m_folder.ReplaceChar('\\', '/');
        m_folder.ToLower();
        if (!m_folder.EndsWith("/")) {
            m_folder.AppendCStr("/");
        }
    }
    // One leading character is always dropped: "cLocalSettings" yields "LocalSettings", which
    // BuildFileName lower-cases.
    m_nameSkip = 1;
    m_extension = cString(extension);
}

bool cInstanceContainer::Load(bool requireInitOrder, bool loadValues, cStream* stream)
{
    // Earlier instances are destroyed first, so a repeated Load replaces them rather than adding
    // to them. With no base class the container ends up empty and the call still succeeds.
    Clear();
    if (m_baseClass == nullptr) {
        return true;
    }
    // Without a folder, values are never read, not even from a given stream.
    loadValues = loadValues && !m_folder.IsEmpty();
    cArray<const cClassRecord*> classes;
    // A false result means a required init order is missing and the list is empty; the load still
    // reports success with nothing created.
    if (!CollectClasses(requireInitOrder, classes)) {
        return true;
    }
    cObjectLoader loader;
    for (const cClassRecord* cls : classes) {
        cObject* instance = cClassRecord::CreateInstance(cls, 0);
        // A class that yields no instance is skipped and leaves no gap in Instances.
        if (instance == nullptr) {
            continue;
        }
        // The instance is added before its values are read, so on a read failure it and every
        // earlier instance stay in the container.
        Instances.PushBack(instance);
        SetOwner(instance, this);
        // The stream is consumed one record per class in this order, so the records must follow
        // the same order.
        if (loadValues && !LoadInstance(instance, loader, stream)) {
            return false;
        }
    }
    return true;
}

bool cInstanceContainer::CollectClasses(bool requireInitOrder, cArray<const cClassRecord*>& classes) const
{
    // Each direct child of the base is expanded into its leaf classes; the base itself is not
    // passed.
    for (const cClassRecord* child : m_baseClass->Children()) {
        cClassRecord::CollectLeafClasses(child, classes);
    }
    cClassRecord::SortByInitOrder(classes);
    if (requireInitOrder) {
        for (const cClassRecord* cls : classes) {
            // Only classes with a factory need the attribute. One such class without it empties
            // the whole list, not just its own entry.
            if (cls->HasFactory() && cls->Attributes().Find(kClassAttrInitOrder) == nullptr) {
                classes.Clear();
                return false;
            }
        }
    }
    return true;
}

bool cInstanceContainer::LoadInstance(cObject* instance, cObjectLoader& loader, cStream* stream)
{
    // Transient classes consume no stream record; SaveValues skips them the same way, which keeps
    // reader and writer aligned.
    if (instance->GetClass()->Attributes().Has(kClassAttrTransient)) {
        return true;
    }
    if (stream == nullptr) {
        return ReadFromFile(instance, loader);
    }
    // SaveValues writes the class name in this slot, but the reader discards it, so the instance
    // filled depends only on the order.
    cString ignored;
    if (!stream->ReadString(ignored)) {
        return false;
    }
    // Success needs the loader to return this same instance with no error; a truncated record
    // fails here.
    return loader.LoadFromStream(0, *stream, instance) == instance && !loader.HasError();
}

// A missing file is no error: the instance keeps its defaults and still hears of the load.
bool cInstanceContainer::ReadFromFile(cObject* instance, cObjectLoader& loader)
{
    cString path = BuildFileName(instance->GetClass());
    if (!FileExists(path)) {
        instance->OnLoad(true, &loader);
        instance->OnLoad(false, &loader);
        return true;
    }
    cFile file;
    file.MarkMemberOwned();
    if (!file.Open(path, StreamRead)) {
        return false;
    }
    // The file is closed whatever the read's outcome; only a failed Open returns without closing.
    bool read = loader.LoadFromStream(0, file, instance) == instance && !loader.HasError();
    file.Close();
    return read;
}

bool cInstanceContainer::SaveValues(cStream& stream) const
{
    for (const cObject* instance : Instances) {
        const cClassRecord* cls = instance->GetClass();
        if (cls->Attributes().Has(kClassAttrTransient)) {
            continue;
        }
        cString name(cls->Name());
        // A 32-bit length followed by the name's bytes, with no terminator.
        stream.WriteU32(static_cast<uint32_t>(name.Length()));
        stream.Write(static_cast<std::size_t>(name.Length()), name.Text());
        cObjectSaver saver;
        if (!saver.SaveBinary(instance, stream)) {
            return false;
        }
    }
    // Single writes are not checked; the stream's error state, tested once at the end, reflects
    // any failed name write.
    return stream.GetError() == StreamErrorNone;
}

void cInstanceContainer::Clear()
{
    // Removing from the end destroys the last-created instance first.
    while (Instances.Count() > 0) {
        Instances.RemoveAt(Instances.Count() - 1);
    }
}

cString cInstanceContainer::BuildFileName(const cClassRecord* cls) const
{
    cString name(cls->Name());
    cString rest;
    // A name no longer than m_nameSkip leaves rest empty, so the path is just folder plus
    // extension.
    if (name.Length() > m_nameSkip) {
        name.Mid(m_nameSkip, name.Length() - m_nameSkip, rest);
    }
    cString path = m_folder;
    path.Append(rest);
    path.Append(m_extension);
    // Normalising again covers backslashes and capitals in the class name and extension. For
    // example, folder "sys/", "cLocalSettings" and ".SC" give "sys/localsettings.sc".
    path.ReplaceChar('\\', '/');
    path.ToLower();
    return path;
}
