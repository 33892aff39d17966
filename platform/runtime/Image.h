#pragma once
// Assemblies and their images. Every assembly is compiled into the program; it is
// "loaded" when its start-up function has created its image and registered its
// classes. Images are created on the main thread at start-up and live for the process.

#include "platform/runtime/ManagedTypes.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Managed
{
struct Image
{
    std::string m_Name;     // assembly name without extension ("ZozezEngine")
    std::string m_FileName; // file name ("ZozezEngine.dll")
    std::unordered_map<std::string, Class*> m_ClassesByFullName;
    std::vector<Class*> m_Classes; // registration order
};

// The core library's name and file name.
constexpr const char* kCoreLibraryName = "mscorlib";

// Creates (or returns the existing) image of an assembly file name such as "Foo.dll".
Image* CreateImage(const char* fileName);
// The image of a loaded assembly by file name; "Foo" also finds "Foo.dll" and "Foo.exe",
// and "Foo.dll" finds an image registered as "Foo". Exact and case-sensitive; null when absent.
Image* OpenAssembly(const char* fileName);
// The core library image ("mscorlib.dll"), created on first use.
Image* GetCoreLibrary();
// Every loaded image in creation order.
std::vector<Image*> GetImages();
// The same into out, which keeps its storage.
void GetImages(std::vector<Image*>& out);

// Adds a class to an image's lookup table; a second class of the same full name is refused.
bool AddClassToImage(Image* image, Class* klass);
// A class by namespace and name in one image; exact and case-sensitive; null when absent.
Class* FindClass(const Image* image, const char* nameSpace, const char* name);
// The first class of that namespace and name in the core library, then in every other image.
Class* FindClassInAnyImage(const char* nameSpace, const char* name);
// Assembly name of a class's image ("" when the class is in no image).
const char* GetAssemblyName(const Class* klass);

} // namespace Managed
