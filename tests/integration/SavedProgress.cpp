/*
 * Seeds and inspects the encrypted progress store under a save folder's Documents directory.
 * Writing goes through XmlDataStore, while reading decrypts the file with DataCipher under the
 * same password and picks the entries out of the XML by pattern. Both paths register the managed
 * classes before touching either. The two lookups at the end work on the map of texts that the
 * read returns.
 */
#include "tests/integration/SavedProgress.h"

#include "game/flow/ProgressKeys.h"
#include "game/savedata/DataCipher.h"
#include "game/savedata/SaveDataAssembly.h"
#include "game/savedata/XmlDataStore.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Managed.h"
#include "platform/runtime/Runtime.h"
#include "platform/runtime/Strings.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace
{
// The cipher's and the store's classes, as the player registers them.
void RegisterSaveClasses()
{
    // A function-local static runs its initializer once, so a process that both writes and reads
    // stores sets the runtime up a single time.
    static const bool registered = [] {
        Managed::Initialize("AOT Root Domain");
        RegisterSaveDataClasses(Managed::CreateImage("Assembly-CSharp.dll"));
        return true;
    }();
    (void)registered;
}
} // namespace

bool WriteSavedProgress(const std::string& saveFolder, const std::map<std::string, int>& ints)
{
    RegisterSaveClasses();
    std::filesystem::create_directories(saveFolder + "/Documents");
    const std::string path = saveFolder + "/Documents/" + ProgressKeys::kFileName;
    XmlDataStore* store = XmlDataStore::New(Managed::NewString(path.c_str()), true,
                                            DataCipher::GetPassword(CipherPassword::Progress));
    for (const auto& [key, value] : ints)
        store->SetInt(Managed::NewString(key.c_str()), value);
    return store->Save();
}

std::map<std::string, std::string> ReadSavedProgress(const std::string& saveFolder)
{
    RegisterSaveClasses();
    std::map<std::string, std::string> values;
    std::ifstream in(saveFolder + "/Documents/" + ProgressKeys::kFileName, std::ios::binary);
    // A missing file leaves the stream failed and this string empty, so the size check below
    // returns an empty map.
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A digest of 20 bytes, then the ciphertext of the XML document.
    if (file.size() <= 20)
        return values;
    System::ByteArray* bytes = Managed::NewByteArray(file.data(), file.size());
    System::ByteArray* plain = DataCipher::New(DataCipher::GetPassword(CipherPassword::Progress))->Decrypt(bytes, 20);
    const std::string document(reinterpret_cast<const char*>(plain->Data()), static_cast<size_t>(plain->Length()));
    // The element name is matched but not captured, so entries of differing types all become
    // texts: <int key="a" value="3" /> gives "a" the text "3".
    const std::regex entry(R"re(<\w+ key="([^"]*)" value="([^"]*)" />)re");
    for (std::sregex_iterator it(document.begin(), document.end(), entry), end; it != end; ++it)
        values[(*it)[1].str()] = (*it)[2].str();
    return values;
}

std::string SavedValue(const std::map<std::string, std::string>& values, const std::string& key)
{
    const auto found = values.find(key);
    return found != values.end() ? found->second : "<none>";
}

StoredLevel StoredResult(const std::map<std::string, std::string>& values, const std::string& level)
{
    // An absent key gives `none`; a present value that is not a number makes std::stod throw.
    auto number = [&](const std::string& key, double none) {
        const auto found = values.find(key);
        return found == values.end() ? none : std::stod(found->second);
    };
    StoredLevel stored;
    stored.stars = static_cast<int>(number(level + ProgressKeys::kCountSuffix, 0.0));
    stored.completed = static_cast<int>(number(level + ProgressKeys::kMarkBSuffix, 0.0));
    for (int id = 0; id < 3; ++id)
        stored.states[id] =
            static_cast<int>(number(level + ProgressKeys::kIndexedEntrySeparator + std::to_string(id), 0.0));
    stored.bestTime = number(level + ProgressKeys::kBestTimeSuffix, -1.0);
    return stored;
}
