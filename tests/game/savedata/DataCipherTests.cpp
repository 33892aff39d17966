// The game's file cipher: key and vector from the password (empty included), the
// ciphertext sizes, round trips, the errors of a wrong password or a cut file, and the
// digests of whole arrays and of their tails. Full collections run between steps.

#include "game/savedata/CipherSettings.h"
#include "game/savedata/DataCipher.h"
#include "platform/runtime/Cryptography.h"
#include "tests/game/FieldOf.h"
#include "tests/game/savedata/SaveDataTestSupport.h"

using namespace SaveDataTest;

namespace
{
class DataCipherTest : public SaveDataFixture
{
};

// Writes two lower-case digits per byte, high half first, so 0xA9 becomes a9. The literal digest
// compared further down relies on that case.
std::string Hex(const System::ByteArray* bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (int32_t i = 0; i < bytes->Length(); ++i)
        hex += std::string{kDigits[bytes->Data()[i] >> 4], kDigits[bytes->Data()[i] & 15]};
    return hex;
}

// Reads the cipher's field by its name, so a renamed field has to be renamed here and in Iv too.
System::ByteArray* Key(DataCipher* cipher)
{
    return FieldOf<System::ByteArray*>(cipher, "key");
}

System::ByteArray* Iv(DataCipher* cipher)
{
    return FieldOf<System::ByteArray*>(cipher, "iv");
}

TEST_F(DataCipherTest, KeyAndVectorAreTheFirst48DerivedBytesSplit32And16)
{
    // The salt's length feeds the key derivation, so a change to it would give other keys and
    // leave files already written unreadable. The assertion stops the build in that case.
    static_assert(sizeof(SaveDataSettings::kCipherSalt) == 13);
    System::ByteArray* salt =
        Managed::NewByteArray(SaveDataSettings::kCipherSalt, sizeof(SaveDataSettings::kCipherSalt));
    // Besides a plain password this tries the empty one and one with a two-byte UTF-8 character,
    // which shows that text outside ASCII is derived the same way.
    for (const char* password : {"", "progress password", "p\xC3\xA4sswort"})
    {
        DataCipher* cipher = DataCipher::New(Managed::NewString(password));
        Managed::Collect();
        // All 48 bytes are drawn in one read after 1000 iterations: bytes 0 to 31 must be the key
        // and 32 to 47 the vector.
        System::ByteArray* stream =
            System::Security::Cryptography::Rfc2898DeriveBytes::New(Managed::NewString(password), salt, 1000)
                ->GetBytes(48);
        ASSERT_EQ(32, Key(cipher)->Length()) << password;
        ASSERT_EQ(16, Iv(cipher)->Length()) << password;
        EXPECT_EQ(Hex(stream), Hex(Key(cipher)) + Hex(Iv(cipher))) << password;
    }
    // Nothing random enters the derivation, so equal passwords give equal keys. A file could not
    // be opened again otherwise.
    EXPECT_EQ(Hex(Key(DataCipher::New(Managed::NewString("a")))), Hex(Key(DataCipher::New(Managed::NewString("a")))));
    EXPECT_NE(Hex(Key(DataCipher::New(Managed::NewString("a")))), Hex(Key(DataCipher::New(Managed::NewString("b")))));
}

TEST_F(DataCipherTest, CiphertextHasOnePaddingBlockMoreAndDecryptsBack)
{
    DataCipher* cipher = DataCipher::New(Managed::EmptyString());
    // The lengths sit on and around the 16-byte block edge, where padding errors would show.
    for (size_t length : {0u, 1u, 15u, 16u, 17u, 48u, 1000u})
    {
        std::string plain;
        for (size_t i = 0; i < length; ++i)
            plain += static_cast<char>('a' + i % 26);
        System::ByteArray* encrypted = cipher->Encrypt(Bytes(plain));
        Managed::Collect();
        // Padding adds 1 to 16 bytes, so a full last block gains a whole one: 15 bytes become 16,
        // 16 become 32 and 1000 become 1008.
        EXPECT_EQ(static_cast<int32_t>(16 * (length / 16 + 1)), encrypted->Length()) << length;
        EXPECT_EQ(plain, Text(cipher->Decrypt(encrypted, 0))) << length;
        // Every encryption starts from the same vector.
        EXPECT_EQ(Hex(encrypted), Hex(cipher->Encrypt(Bytes(plain)))) << length;
    }
}

TEST_F(DataCipherTest, DecryptFromAnOffsetSkipsTheDigestBytesInFront)
{
    DataCipher* cipher = DataCipher::New(Managed::NewString("store"));
    System::ByteArray* encrypted = cipher->Encrypt(Bytes("<data />"));
    // Twenty bytes is the length of a SHA-1 digest. The filler is no real digest, so Decrypt has
    // to skip it without checking it.
    const std::string file = std::string(20, '\x55') + Text(encrypted);
    EXPECT_EQ("<data />", Text(cipher->Decrypt(Bytes(file), 20)));
}

TEST_F(DataCipherTest, AnotherPasswordOrACutFileRaisesTheCryptographicError)
{
    DataCipher* writer = DataCipher::New(Managed::NewString("writer"));
    System::ByteArray* encrypted = writer->Encrypt(Bytes("a document of some length, over two blocks"));
    const std::string whole = Text(encrypted);
    DataCipher* reader = DataCipher::New(Managed::NewString("reader"));
    Managed::Collect();

    const std::string kCrypto = "System.Security.Cryptography.CryptographicException: ";
    // A wrong key decrypts to noise, which is found out by its padding alone. Noise can by chance
    // end in valid padding, so other passwords or another text here need a fresh look at the
    // result.
    EXPECT_EQ(kCrypto + "Padding is invalid and cannot be removed.", RaisedBy([&]() { reader->Decrypt(encrypted, 0); }));
    // The 42 characters encrypt to 48 bytes, so the cuts leave 47, 32 and 5. The first and last
    // are not whole blocks, and 32 is but has lost the padding. The messages may differ, so just
    // the exception type is compared.
    for (size_t cut : {whole.size() - 1, whole.size() - 16, size_t(5)})
        EXPECT_EQ(kCrypto.substr(0, kCrypto.size() - 2),
                  RaisedBy([&]() { writer->Decrypt(Bytes(whole.substr(0, cut)), 0); }).substr(0, kCrypto.size() - 2))
            << cut;
}

TEST_F(DataCipherTest, ArgumentErrorsForAnAbsentPasswordAndRangesOutsideTheArray)
{
    EXPECT_EQ(0u, RaisedBy([]() { DataCipher::New(nullptr); }).find("System.ArgumentNullException"));
    System::ByteArray* data = Bytes("0123456789");
    // Offset 5 plus 6 bytes ends at 11, one past the 10-byte array.
    EXPECT_EQ(0u, RaisedBy([&]() { DataCipher::ComputeHashRange(data, 5, 6); }).find("System.ArgumentException"));
    // The shorter prefix accepts any of the System.Argument exceptions, so the exact type is left
    // open here and for the offset below.
    EXPECT_EQ(0u, RaisedBy([&]() { DataCipher::ComputeHashRange(data, -1, 2); }).find("System.Argument"));
    DataCipher* cipher = DataCipher::New(Managed::EmptyString());
    EXPECT_EQ(0u, RaisedBy([&]() { cipher->Decrypt(data, 11); }).find("System.Argument"));
}

TEST_F(DataCipherTest, RangeDigestOfTheTailEqualsTheDigestOfTheTailAlone)
{
    std::string file = std::string(20, '\0');
    // Multiplying by 7 and keeping the low byte runs through all 256 byte values before it
    // repeats, so the 300-byte tail holds each at least once.
    for (int i = 0; i < 300; ++i)
        file += static_cast<char>(i * 7);
    System::ByteArray* data = Bytes(file);
    System::ByteArray* tail = DataCipher::ComputeHashRange(data, 20, data->Length() - 20);
    Managed::Collect();
    ASSERT_EQ(20, tail->Length());
    EXPECT_EQ(Hex(DataCipher::ComputeHash(Bytes(file.substr(20)))), Hex(tail));
    // The digest of the whole array must differ, or a range that was ignored would go unnoticed.
    EXPECT_NE(Hex(DataCipher::ComputeHash(data)), Hex(tail));
    // The well-known SHA-1 digest of "abc" ties the result to the standard algorithm and not just
    // to itself.
    EXPECT_EQ("a9993e364706816aba3e25717850c26c9cd0d89d", Hex(DataCipher::ComputeHash(Bytes("abc"))));
}

TEST_F(DataCipherTest, TheSharedHasherIsMadeBeforeTheFirstCipherAndKept)
{
    // An earlier test may already have made the hasher, so it is reset to make the next cipher
    // create it again.
    DataCipher::s_Hasher = nullptr;
    DataCipher::New(Managed::NewString("first use"));
    System::Security::Cryptography::SHA1* hasher = DataCipher::s_Hasher;
    EXPECT_NE(nullptr, hasher);
    DataCipher::ComputeHash(Bytes("abc"));
    DataCipher::New(Managed::NewString("second"));
    // The same object is expected, so neither hashing nor a second cipher may replace the shared
    // hasher.
    EXPECT_EQ(hasher, DataCipher::s_Hasher);
}
} // namespace
