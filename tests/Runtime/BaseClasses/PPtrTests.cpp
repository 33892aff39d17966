// Object references: resolution, the cached form, and their transfers in file and memory mode.
#include "tests/Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "tests/Runtime/BaseClasses/TransferDoubles.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/EditorExtension.h"

#include <gtest/gtest.h>

namespace
{
// The two words of a stored reference in stream order. Both are 32 bits wide, so the struct has no
// padding and can be copied to and from the transfer bytes as one block of eight.
struct FileForm
{
    int32_t fileID;
    int32_t pathID;
};

// Runs the reference's own Transfer against a recording writer, so each call also checks that
// exactly two fields come out, the file word first. The words are then lifted from the raw bytes.
template <class Reference>
FileForm Write(Reference& reference, uint32_t flags)
{
    WriteTransferDouble writer(flags);
    reference.Transfer(writer);
    EXPECT_EQ(writer.fields.size(), 2u);
    EXPECT_EQ(writer.fields[0].name, "m_FileID");
    EXPECT_EQ(writer.fields[1].name, "m_PathID");
    FileForm form;
    std::memcpy(&form, writer.bytes.data(), sizeof(form));
    return form;
}

// Feeds a pair of words back through the same Transfer. The flags decide how the pair is
// understood, so they must match the mode the pair was meant for.
template <class Reference>
void Read(Reference& reference, FileForm form, uint32_t flags)
{
    std::vector<uint8_t> bytes(sizeof(form));
    std::memcpy(bytes.data(), &form, sizeof(form));
    ReadTransferDouble reader(bytes, flags);
    reference.Transfer(reader);
}
} // namespace

TEST(PPtr, ResolvesOnlyToObjectsOfItsClass)
{
    ObjectScope scope;
    Zozez::GameObject* go = scope.MakeGameObject("Owner");
    Zozez::Component* transform = go->GetTransform();

    PPtr<Zozez::Component> toComponent(transform);
    EXPECT_EQ(toComponent.Get(), transform);
    // SetInstanceID takes a bare number, so a reference can name an object of another class. Get
    // then answers null although the object is alive.
    PPtr<Zozez::GameObject> wrongClass;
    wrongClass.SetInstanceID(transform->GetInstanceID());
    EXPECT_EQ(wrongClass.Get(), nullptr);
    PPtr<Object> null;
    EXPECT_EQ(null.Get(), nullptr);
    EXPECT_STREQ(PPtr<Zozez::GameObject>::GetTypeString(), "PPtr<GameObject>");
    EXPECT_STREQ(CachedPPtr<Zozez::Component>::GetTypeString(), "PPtr<Component>");
}

TEST(CachedPPtr, UnresolvedWordResolvesOnceAndDestroyedObjectsStoreNull)
{
    ObjectScope scope;
    Object* target = scope.Make<EditorExtension>();
    CachedPPtr<Object> cached;
    cached.SetUnresolvedInstanceID(target->GetInstanceID());
    EXPECT_TRUE(cached.IsUnresolved());
    // The lowest bit marks the word as an identifier. After Get the word is the plain object
    // pointer, so a later Get needs no lookup.
    EXPECT_EQ(cached.GetRawWord() & 1u, 1u);
    EXPECT_EQ(cached.GetInstanceID(), target->GetInstanceID());
    EXPECT_EQ(cached.Get(), target);
    EXPECT_EQ(cached.GetRawWord(), reinterpret_cast<uintptr_t>(target));

    Object* doomed = Produce(kClassIDEditorExtension, 0, kMemBaseObject, kCreateObjectDefault);
    CachedPPtr<Object> stale;
    stale.SetUnresolvedInstanceID(doomed->GetInstanceID());
    // The object goes away while the reference still holds only its identifier. The failed lookup
    // stores a zero word, which is a plain null and no longer an unresolved identifier.
    Object::UnregisterObject(doomed);
    EXPECT_EQ(stale.Get(), nullptr);
    EXPECT_EQ(stale.GetRawWord(), 0u);
}

TEST(PPtrTransfer, NullReferenceIsZeroZeroInBothModesAndReadsBackNull)
{
    FakePersistentManager pm;
    pm.Install();
    for (uint32_t flags : {0u, uint32_t(kSerializedFileMode)})
    {
        PPtr<Object> null;
        const FileForm form = Write(null, flags);
        EXPECT_EQ(form.fileID, 0);
        EXPECT_EQ(form.pathID, 0);
        PPtr<Object> back;
        // Starts from a non-zero identifier, so the zero found afterwards proves that the read
        // overwrote it.
        back.SetInstanceID(-12);
        Read(back, form, flags);
        EXPECT_EQ(back.GetInstanceID(), 0) << flags;
    }
    FakePersistentManager::Uninstall();
}

TEST(PPtrTransfer, MemoryModeCarriesTheIdentifierAndFileModeConverts)
{
    FakePersistentManager pm;
    pm.Install();
    PPtr<Object> runtimeObject;
    runtimeObject.SetInstanceID(-12);
    FileForm form = Write(runtimeObject, 0);
    EXPECT_EQ(form.fileID, -12);
    EXPECT_EQ(form.pathID, 0);
    PPtr<Object> back;
    // The path word is 77 here only to show that it has no influence on the result.
    Read(back, FileForm{-12, 77}, 0);
    EXPECT_EQ(back.GetInstanceID(), -12) << "the path word is dropped in memory mode";

    // A run-time object has no place in a file.
    form = Write(runtimeObject, kSerializedFileMode);
    EXPECT_EQ(form.fileID, 0);
    EXPECT_EQ(form.pathID, 0);

    PPtr<Object> fileObject;
    fileObject.SetInstanceID(600);
    form = Write(fileObject, kSerializedFileMode);
    EXPECT_EQ(form.fileID, 0);
    EXPECT_EQ(form.pathID, 300);
    Read(back, form, kSerializedFileMode);
    EXPECT_EQ(back.GetInstanceID(), 600);
    // Removed in the middle of the test: the object that just gave path 300 must now give 0. The
    // reference still holds 600 from the last read, so the final 0 shows that a failed conversion
    // clears it.
    FakePersistentManager::Uninstall();

    // Without a persistent manager file mode knows no object.
    form = Write(fileObject, kSerializedFileMode);
    EXPECT_EQ(form.pathID, 0);
    Read(back, FileForm{0, 300}, kSerializedFileMode);
    EXPECT_EQ(back.GetInstanceID(), 0);
}

TEST(PPtrTransfer, ReadingACachedReferenceLeavesItUnresolved)
{
    CachedPPtr<Object> cached;
    // No object with identifier -40 is created, because reading only stores the number and leaves
    // the lookup to the first Get.
    Read(cached, FileForm{-40, 0}, 0);
    EXPECT_TRUE(cached.IsUnresolved());
    EXPECT_EQ(cached.GetInstanceID(), -40);
}

TEST(PPtrTransfer, RemapWritesBackOnlyWhenAskedAndCachedFormIsResolvedAgain)
{
    ObjectScope scope;
    Object* original = scope.Make<EditorExtension>();
    Object* replacement = scope.Make<EditorExtension>();
    CachedPPtr<Object> cached(original);
    std::vector<std::pair<int32_t, uint32_t>> visits;
    // Answers with the replacement for whatever identifier it is given, so only the transfer's
    // second argument decides whether a reference changes.
    auto functor = [&](int32_t id, uint32_t meta) {
        visits.emplace_back(id, meta);
        return replacement->GetInstanceID();
    };

    RemapTransferDouble collect(functor, false);
    collect.Transfer(cached, "ref", kMetaFlagStrongReference);
    EXPECT_EQ(cached.Get(), original);

    RemapTransferDouble remap(functor, true);
    remap.Transfer(cached, "ref", kMetaFlagStrongReference);
    EXPECT_TRUE(cached.IsUnresolved());
    EXPECT_EQ(cached.GetInstanceID(), replacement->GetInstanceID());
    EXPECT_EQ(cached.Get(), replacement);
    // One visit comes from the collecting pass and one from the remapping pass. Had the first pass
    // written back, the check for the original above would fail.
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[0], std::make_pair(original->GetInstanceID(), uint32_t(kMetaFlagStrongReference)));

    PPtr<Object> plain(original);
    remap.Transfer(plain, "plain");
    EXPECT_EQ(plain.GetInstanceID(), replacement->GetInstanceID());
}
