/*
 * Keeps the process-wide list of assemblies and finds classes in them by namespace and name.
 * CreateImage adds an image, AddClassToImage files a class under a text key, and the look-ups
 * rebuild the same key to search one image or all of them. One mutex guards the list and the
 * images' class tables; it is not recursive, so code that holds it must not call another function
 * that locks it.
 */
#include "platform/runtime/Image.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Registration.h"

#include <cstring>
#include <mutex>

namespace Managed
{
namespace
{
struct ImageRegistry
{
    std::mutex mutex;
    std::vector<Image*> images;
};

// A function-local static is built on first use, so start-up code can register images whatever the
// order of static initialisation.
ImageRegistry& Images()
{
    static ImageRegistry registry;
    return registry;
}

bool HasAssemblyExtension(const std::string& name)
{
    if (name.size() < 4)
        return false;
    const std::string ext = name.substr(name.size() - 4);
    return ext == ".dll" || ext == ".exe";
}

std::string StripAssemblyExtension(const std::string& name)
{
    return HasAssemblyExtension(name) ? name.substr(0, name.size() - 4) : name;
}

// Writes the key of a class into key, keeping its storage.
void FillClassKey(std::string& key, const char* nameSpace, const char* name)
{
    // Namespace "Game" and name "Foo" give "Game:Foo"; a null namespace counts as empty and gives
    // ":Foo".
    key.assign(nameSpace != nullptr ? nameSpace : "");
    key += ':';
    key += name != nullptr ? name : "";
}

std::string ClassKey(const char* nameSpace, const char* name)
{
    std::string key;
    FillClassKey(key, nameSpace, name);
    return key;
}

// A nested class is found by its declaring classes' names and its own, "Outer/Inner", in the
// outermost class's namespace.
std::string ClassKeyOf(const Class* klass)
{
    std::string name = klass->m_Name;
    const Class* outermost = klass;
    // For Inner declared in Outer of namespace Game, name grows from "Inner" to "Outer/Inner" and
    // the key is "Game:Outer/Inner".
    while (outermost->m_NestingClass != nullptr)
    {
        outermost = outermost->m_NestingClass;
        name = outermost->m_Name + "/" + name;
    }
    return ClassKey(outermost->m_Namespace.c_str(), name.c_str());
}

// The caller holds the registry mutex. Exact names are tried over all images first; only then is
// the extension dropped, so "Foo.exe" also finds an image filed as "Foo.dll".
Image* FindImageLocked(ImageRegistry& registry, const std::string& query)
{
    for (Image* image : registry.images)
    {
        if (image->m_FileName == query || image->m_Name == query)
            return image;
    }
    if (HasAssemblyExtension(query))
    {
        const std::string bare = StripAssemblyExtension(query);
        for (Image* image : registry.images)
        {
            if (image->m_Name == bare)
                return image;
        }
    }
    return nullptr;
}
} // namespace

Image* CreateImage(const char* fileName)
{
    ZZ_FAIL_COND_V(fileName == nullptr || fileName[0] == '\0', nullptr, "Assemblies need a file name");
    ImageRegistry& registry = Images();
    std::lock_guard<std::mutex> lock(registry.mutex);
    const std::string file = fileName;
    const std::string bare = StripAssemblyExtension(file);
    // Compared without extension, so "Foo.exe" after "Foo.dll" returns the first image.
    for (Image* image : registry.images)
    {
        if (image->m_Name == bare)
            return image;
    }
    // Never deleted here, which keeps the raw pointers handed out valid.
    Image* image = new Image();
    image->m_Name = bare;
    image->m_FileName = HasAssemblyExtension(file) ? file : file + ".dll";
    registry.images.push_back(image);
    return image;
}

Image* OpenAssembly(const char* fileName)
{
    if (fileName == nullptr)
        return nullptr;
    ImageRegistry& registry = Images();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return FindImageLocked(registry, fileName);
}

Image* GetCoreLibrary()
{
    static Image* const coreLibrary = CreateImage("mscorlib.dll");
    return coreLibrary;
}

std::vector<Image*> GetImages()
{
    ImageRegistry& registry = Images();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Copied under the lock, so the caller walks a snapshot that later images do not change.
    return registry.images;
}

void GetImages(std::vector<Image*>& out)
{
    ImageRegistry& registry = Images();
    std::lock_guard<std::mutex> lock(registry.mutex);
    out.assign(registry.images.begin(), registry.images.end());
}

bool AddClassToImage(Image* image, Class* klass)
{
    ZZ_FAIL_COND_V(image == nullptr || klass == nullptr, false, "Classes are added to an existing image");
    ZZ_FAIL_COND_V(klass->m_Image != nullptr && klass->m_Image != image, false, "A class belongs to one assembly only");
    ImageRegistry& registry = Images();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // The key is built from the names and the nesting chain, so these must be set before a class
    // is added.
    const std::string key = ClassKeyOf(klass);
    auto it = image->m_ClassesByFullName.find(key);
    if (it != image->m_ClassesByFullName.end())
    {
        // The same class added twice succeeds without a second entry; a different class under the
        // key is refused and its m_Image is left as it was.
        ZZ_FAIL_COND_V(it->second != klass, false, "Two classes of one name cannot share an assembly");
        return true;
    }
    image->m_ClassesByFullName.emplace(key, klass);
    image->m_Classes.push_back(klass);
    klass->m_Image = image;
    return true;
}

Class* FindClass(const Image* image, const char* nameSpace, const char* name)
{
    if (image == nullptr || name == nullptr)
        return nullptr;
    ImageRegistry& registry = Images();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Looked up every frame by name: the key's storage is kept per thread, so a look-up allocates nothing.
    thread_local std::string key;
    FillClassKey(key, nameSpace, name);
    auto it = image->m_ClassesByFullName.find(key);
    return it != image->m_ClassesByFullName.end() ? it->second : nullptr;
}

Class* FindClassInAnyImage(const char* nameSpace, const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Fetched before locking, because the first call goes through CreateImage, which takes the
    // same mutex.
    Image* coreLibrary = GetCoreLibrary();
    ImageRegistry& registry = Images();
    // One walk under the lock, with the per-thread key: scripts ask by name every frame.
    std::lock_guard<std::mutex> lock(registry.mutex);
    thread_local std::string key;
    FillClassKey(key, nameSpace, name);
    // key has thread storage duration, so the lambda uses it without a capture.
    const auto lookUp = [](const Image* image) -> Class*
    {
        const auto it = image->m_ClassesByFullName.find(key);
        return it != image->m_ClassesByFullName.end() ? it->second : nullptr;
    };
    if (Class* klass = lookUp(coreLibrary))
        return klass;
    for (Image* image : registry.images)
    {
        if (image == coreLibrary)
            continue;
        if (Class* klass = lookUp(image))
            return klass;
    }
    return nullptr;
}

const char* GetAssemblyName(const Class* klass)
{
    if (klass == nullptr || klass->m_Image == nullptr)
        return "";
    return klass->m_Image->m_Name.c_str();
}

Class* RegisterClassInImage(Image* image, Class* klass)
{
    if (!AddClassToImage(image, klass))
        return nullptr;
    // Runs after AddClassToImage has released the mutex, so class look-ups from within it cannot
    // deadlock on it.
    EnsureMembers(klass);
    return klass;
}

} // namespace Managed
