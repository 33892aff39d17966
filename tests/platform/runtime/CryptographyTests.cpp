// Known-answer vectors through the managed cryptography classes: SHA-1 (FIPS 180),
// HMAC-SHA1 (RFC 2202), PBKDF2-HMAC-SHA1 (RFC 6070) and AES-256-CBC (SP 800-38A), with
// full collections between steps; and the errors decryption raises.

#include "platform/runtime/Cryptography.h"
#include "tests/platform/runtime/ClassLibraryTestSupport.h"
#include "tests/platform/runtime/RuntimeTestClasses.h"

#include <string>

using namespace System::Security::Cryptography;

namespace RuntimeTest
{
namespace
{
// Feeds text or hex vectors into managed byte arrays, runs them through a managed hash,
// key-derivation or AES object, and compares the result as lowercase hex text. Error tests run the
// call inside CatchManaged, which hands back the raised exception object for inspection. Several
// collections sit between making an object and using it, so a reference the collector cannot see
// would show up as a wrong result. The fixture adds no state to RuntimeFixture, and each test
// builds its own objects.
class CryptographyTest : public RuntimeFixture
{
};

TEST_F(CryptographyTest, Sha1MatchesTheStandardVectorsForArraysAndRanges)
{
    struct Case
    {
        std::string input;
        const char* digest;
    };
    // The lengths exercise SHA-1's padding into 64-byte blocks. The 56-byte text needs a second
    // block, since 56 + 1 marker byte + 8 length bytes = 65. The million bytes fill exactly 15625
    // blocks, so the padding takes a block of its own.
    const Case cases[] = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    };
    // One object serves all eight calls, so ComputeHash must start afresh every time; state left
    // from one input would spoil the next digest.
    SHA1* sha = SHA1::Create();
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.digest, HexOf(sha->ComputeHash(BytesFromText(c.input))));
        Managed::Collect();
        // The same text inside a larger array, hashed as a range.
        System::ByteArray* framed = BytesFromText("xyz" + c.input + "tail");
        // For "abc" the array is "xyzabctail" and the range covers bytes 3 to 5. For the empty
        // text the count is 0, and a range of nothing must still give the digest of nothing.
        EXPECT_EQ(c.digest, HexOf(sha->ComputeHash(framed, 3, static_cast<int32_t>(c.input.size()))));
    }
}

TEST_F(CryptographyTest, Sha1RangeOutsideTheArrayRaisesAnArgumentError)
{
    SHA1* sha = SHA1::Create();
    System::ByteArray* bytes = BytesFromText("0123456789");
    // Against 10 bytes, these are a negative offset, a count one too long, a range that starts on
    // the last byte and ends at 11, and a negative count.
    for (const auto& [offset, count] : {std::pair{-1, 2}, std::pair{0, 11}, std::pair{9, 2}, std::pair{2, -1}})
    {
        System::Object* error = CatchManaged([&]() { sha->ComputeHash(bytes, offset, count); });
        // Fatal, because the next line needs a real object to examine and describe.
        ASSERT_NE(nullptr, error);
        EXPECT_TRUE(Managed::IsInstance<System::ArgumentException>(error)) << DescribeException(error);
    }
}

TEST_F(CryptographyTest, HmacSha1MatchesRfc2202)
{
    struct Case
    {
        std::string keyHex;
        std::string data;
        const char* mac;
    };
    // Keys are in hex, two digits a byte. The first three, of 20, 4 and 20 bytes, are shorter than
    // the 64-byte block; the last is 80 bytes of 0xaa and has to be hashed before use. The third
    // message, 50 bytes of 0xdd, is not valid UTF-8, so BytesFromText must pass bytes through
    // unchanged.
    const Case cases[] = {
        {std::string(40, '0').replace(0, 40, "0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"), "Hi There",
         "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"4a656665", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(40, 'a'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {std::string(160, 'a'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
    };
    for (const Case& c : cases)
    {
        HMACSHA1* hmac = HMACSHA1::New(BytesFromHex(c.keyHex));
        // No local names the key array, so from here on the object must work from what it keeps
        // itself.
        Managed::Collect();
        EXPECT_EQ(c.mac, HexOf(hmac->ComputeHash(BytesFromText(c.data)))) << c.data;
    }
}

TEST_F(CryptographyTest, Pbkdf2MatchesRfc6070AndContinuesOneStreamAcrossCalls)
{
    struct Case
    {
        std::string password;
        std::string salt;
        int32_t iterations;
        int32_t length;
        const char* key;
    };
    // A SHA-1 block is 20 bytes, so length 25 needs a second derived block and length 16 uses part
    // of one. The last row gives explicit string lengths because its password and salt contain a
    // zero byte, at which a plain C string would end.
    const Case cases[] = {
        {"password", "salt", 1, 20, "0c0420aeb2698345cf5eac70bf2d83c965ad8ee6"},
        {"password", "salt", 2, 20, "ea600e44311f192490414fa62d3027f05da0c066"},
        {"password", "salt", 4096, 20, "4b26e5f19ecd8cad1b1bff6b7839d8b12183b633"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 25,
         "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
        {std::string("pass\0word", 9), std::string("sa\0lt", 5), 4096, 16, "56fa6aa75548099dcc37d7f03425e0c3"},
    };
    for (const Case& c : cases)
    {
        Rfc2898DeriveBytes* whole = Rfc2898DeriveBytes::New(BytesFromText(c.password), BytesFromText(c.salt),
                                                            c.iterations);
        EXPECT_EQ(c.key, HexOf(whole->GetBytes(c.length)));
        // Split into uneven pieces, the stream gives the same bytes.
        Rfc2898DeriveBytes* pieces = Rfc2898DeriveBytes::New(BytesFromText(c.password), BytesFromText(c.salt),
                                                             c.iterations);
        Managed::Collect();
        // Seven bytes end inside the first block. For length 25 the next call asks for 18: the 13
        // left of that block and 5 of the second. A call that restarted the stream or dropped the
        // remainder would break the joined text.
        std::string joined = HexOf(pieces->GetBytes(7));
        joined += HexOf(pieces->GetBytes(c.length - 7));
        EXPECT_EQ(c.key, joined);
    }
    // A text password is its UTF-8 bytes.
    EXPECT_EQ("0c0420aeb2698345cf5eac70bf2d83c965ad8ee6",
              HexOf(Rfc2898DeriveBytes::New(S("password"), BytesFromText("salt"), 1)->GetBytes(20)));
}

TEST_F(CryptographyTest, Aes256CbcMatchesSp800_38aAndPkcs7AddsAWholeBlock)
{
    const char* key = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
    const char* plain = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                        "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
    const char* cipher = "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                         "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";
    AesManaged* aes = AesManaged::New();
    aes->set_Key(BytesFromHex(key));
    aes->set_IV(BytesFromHex("000102030405060708090a0b0c0d0e0f"));
    // The plain text is 64 bytes, four whole 16-byte blocks, so it can be encrypted without
    // padding and the output keeps its length.
    aes->set_Padding(PaddingMode::None);
    System::ByteArray* input = BytesFromHex(plain);
    System::ByteArray* encrypted = aes->CreateEncryptor()->TransformFinalBlock(input, 0, input->Length());
    EXPECT_EQ(cipher, HexOf(encrypted));
    Managed::Collect();
    // A new transform is made for every pass, so the chain starts from the IV again.
    EXPECT_EQ(plain, HexOf(aes->CreateDecryptor()->TransformFinalBlock(encrypted, 0, encrypted->Length())));

    aes->set_Padding(PaddingMode::PKCS7);
    System::ByteArray* padded = aes->CreateEncryptor()->TransformFinalBlock(input, 0, input->Length());
    // PKCS7 adds between 1 and 16 bytes so that there is always padding to remove; 64 bytes
    // therefore become 64 + 16 = 80.
    ASSERT_EQ(80, padded->Length());
    // 128 hex digits are the first 64 bytes. In CBC a block depends on the ones before it, not on
    // those after, so the extra block leaves these four unchanged.
    EXPECT_EQ(cipher, HexOf(padded).substr(0, 128));
    Managed::Collect();
    EXPECT_EQ(plain, HexOf(aes->CreateDecryptor()->TransformFinalBlock(padded, 0, padded->Length())));
}

TEST_F(CryptographyTest, DecryptionOfCutOrForeignCiphertextRaisesTheCryptographicError)
{
    AesManaged* aes = AesManaged::New();
    aes->set_Key(BytesFromHex(std::string(64, '1')));
    aes->set_IV(BytesFromHex(std::string(32, '2')));
    // These 42 bytes are no multiple of 16 and no padding mode is set, so the test relies on the
    // default one: 6 bytes are added and the ciphertext is 48 bytes long.
    System::ByteArray* plain = BytesFromText("forty-two bytes of plain text to encrypt..");
    System::ByteArray* encrypted = aes->CreateEncryptor()->TransformFinalBlock(plain, 0, plain->Length());
    // A fixed foreign key: a random one leaves valid padding about once in 200 runs.
    AesManaged* other = AesManaged::New();
    other->set_Key(BytesFromHex(std::string(64, '3')));
    // The IV is the same as above, which leaves the key as the one difference.
    other->set_IV(BytesFromHex(std::string(32, '2')));

    struct Case
    {
        const char* what;
        AesManaged* cipher;
        int32_t count;
        const char* message;
    };
    // The first count is 47, not a multiple of 16. Zero is a multiple but is refused as well,
    // since padded ciphertext has at least one block. The last row has a valid length and fails
    // later, when the padding is checked.
    const Case cases[] = {
        {"cut inside a block", aes, encrypted->Length() - 1, "Length of the data to decrypt is invalid."},
        {"cut to nothing", aes, 0, "Length of the data to decrypt is invalid."},
        {"another key", other, encrypted->Length(), "Padding is invalid and cannot be removed."},
    };
    for (const Case& c : cases)
    {
        System::Object* error =
            CatchManaged([&]() { c.cipher->CreateDecryptor()->TransformFinalBlock(encrypted, 0, c.count); });
        ASSERT_NE(nullptr, error) << c.what;
        EXPECT_EQ(std::string("System.Security.Cryptography.CryptographicException: ") + c.message,
                  DescribeException(error))
            << c.what;
    }
}

TEST_F(CryptographyTest, KeysAndVectorsOfTheWrongSizeAreRefused)
{
    AesManaged* aes = AesManaged::New();
    // Thirty digits are 15 bytes, one short of the 16 an IV or the smallest AES key needs. Both
    // calls run while the list is built, before the first check.
    for (System::Object* error : {CatchManaged([&]() { aes->set_Key(BytesFromHex(std::string(30, '0'))); }),
                                  CatchManaged([&]() { aes->set_IV(BytesFromHex(std::string(30, '0'))); })})
        EXPECT_TRUE(Managed::IsInstance<CryptographicException>(error)) << DescribeException(error);
    // No key was accepted, so this is the size of the key the object had by itself; the refused
    // one must not have replaced it.
    EXPECT_EQ(32, aes->get_Key()->Length());
}
} // namespace
} // namespace RuntimeTest
