// AES-CBC against FIPS-197 and SP 800-38A vectors, the three padding rules, key checks and
// the failures of decryption.

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/util/AES.h"
#include "Basalt/source/util/BaseN.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;
using util::AES;

// Encrypts and decrypts published vectors and small made-up inputs, and compares results as
// upper-case hex or as raw bytes. The two hex helpers carry vectors in and out of byte form. The
// padding tests pair a padding cipher with an unpadded one on the same key: the unpadded one can
// read the filler that the other adds, or craft a last byte for the other to judge. Failures come
// in two forms, since decryption returns false while the constructor and encryption throw with a
// message.
Bytes fromHex(const std::string& hex)
{
    const std::string raw = util::Base16::decode(hex);
    return Bytes(raw.begin(), raw.end());
}

// Base16 writes upper-case digits, so the expected strings must be upper-case too.
std::string toHex(const Bytes& bytes)
{
    return util::Base16::encode(std::string(bytes.begin(), bytes.end()));
}

TEST(AESTest, SingleBlockMatchesFips197)
{
    const std::string plain = "00112233445566778899AABBCCDDEEFF";
    struct Case
    {
        const char* key;
        const char* cipher;
    };
    const Case cases[] = {
        {"000102030405060708090A0B0C0D0E0F", "69C4E0D86A7B0430D8CDB78070B4C55A"},
        {"000102030405060708090A0B0C0D0E0F1011121314151617", "DDA97CA4864CDFE06EAF70A0EC0D7191"},
        {"000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F", "8EA2B7CA516745BFEAFC49904B496089"},
    };
    for (const Case& c : cases)
    {
        // With automatic length, the key's own 16, 24 or 32 bytes choose the variant. Chaining
        // starts from a zero block, so XOR leaves a single block unchanged and the plain block
        // vectors apply to CBC.
        AES aes(fromHex(c.key), AES::KEY_LENGTH_BITS_AUTO, AES::PAD_MODE_NOPAD);
        Bytes out;
        aes.encrypt(fromHex(plain), out);
        EXPECT_EQ(c.cipher, toHex(out));
        Bytes back;
        ASSERT_TRUE(aes.decrypt(out, back));
        EXPECT_EQ(plain, toHex(back));
    }
}

// The chaining block starts at zero, so SP 800-38A's CBC vectors hold with their IV folded
// into the first plaintext block (P1 xor IV).
TEST(AESTest, CbcFromAZeroBlockMatchesSp80038a)
{
    const std::string plain = "6BC1BEE22E409F96E93D7E117393172AAE2D8A571E03AC9C9EB76FAC45AF8E51"
                              "30C81C46A35CE411E5FBC1191A0A52EFF69F2445DF4F9B17AD2B417BE66C3710";
    Bytes folded = fromHex(plain);
    const Bytes iv = fromHex("000102030405060708090A0B0C0D0E0F");
    // Only the first 16 of the 64 bytes are changed. Each later block is chained to the ciphertext
    // before it, which is already that of the published vector.
    for (size_t i = 0; i < iv.size(); ++i)
        folded[i] ^= iv[i];
    struct Case
    {
        AES::KeyLengthBits length;
        const char* key;
        const char* cipher;
    };
    const Case cases[] = {
        {AES::KEY_LENGTH_BITS_128, "2B7E151628AED2A6ABF7158809CF4F3C",
         "7649ABAC8119B246CEE98E9B12E9197D5086CB9B507219EE95DB113A917678B2"
         "73BED6B8E3C1743B7116E69E222295163FF1CAA1681FAC09120ECA307586E1A7"},
        {AES::KEY_LENGTH_BITS_256, "603DEB1015CA71BE2B73AEF0857D77811F352C073B6108D72D9810A30914DFF4",
         "F58C4C04D6E5F1BA779EABFB5F7BFBD69CFC4E967EDB808D679F777BC6702C7D"
         "39F23369A9D9BACFA530E26304231461B2EB05E2C39BE9FCDA6C19078C6A9D1B"},
    };
    for (const Case& c : cases)
    {
        AES aes(fromHex(c.key), c.length, AES::PAD_MODE_NOPAD);
        Bytes out;
        aes.encrypt(folded, out);
        EXPECT_EQ(c.cipher, toHex(out));
        Bytes back;
        ASSERT_TRUE(aes.decrypt(out, back));
        // Decryption starts from the zero block as well, so it returns the folded text and not the
        // original plaintext.
        EXPECT_EQ(folded, back);
    }
}

TEST(AESTest, PaddingModesAddTheirBlockAndDecryptBack)
{
    const Bytes key(16, 0x42);
    AES pkcs7(key, AES::KEY_LENGTH_BITS_128, AES::PAD_MODE_PKCS7);
    // Same key without padding: decrypting with this one leaves the filler in place, where pkcs7
    // would strip it.
    AES nopad(key, AES::KEY_LENGTH_BITS_128, AES::PAD_MODE_NOPAD);

    // 16 bytes gain a whole block of sixteen 16s.
    Bytes full(16, 7), cipher, raw;
    pkcs7.encrypt(full, cipher);
    ASSERT_EQ(32u, cipher.size());
    ASSERT_TRUE(nopad.decrypt(cipher, raw));
    EXPECT_EQ(Bytes(16, 16), Bytes(raw.begin() + 16, raw.end()));

    // 5 bytes end in eleven 11s before encryption.
    pkcs7.encrypt(Bytes(5, 1), cipher);
    // 5 bytes plus 11 of filler make exactly one block.
    ASSERT_EQ(16u, cipher.size());
    ASSERT_TRUE(nopad.decrypt(cipher, raw));
    EXPECT_EQ(Bytes(11, 11), Bytes(raw.begin() + 5, raw.end()));
    Bytes again;
    // With this padding nothing is random, so equal input gives equal ciphertext.
    pkcs7.encrypt(Bytes(5, 1), again);
    EXPECT_EQ(cipher, again);

    // Random filler: the last block changes, the plaintext does not.
    AES iso(key, AES::KEY_LENGTH_BITS_AUTO, AES::PAD_MODE_ISO10126);
    const Bytes text = {'r', 'e', 'g', 'i', 's', 't', 'r', 'y'};
    Bytes first, second, plain;
    // The 8-byte text leaves 8 bytes to fill, so two runs differ although key and text are the
    // same.
    iso.encrypt(text, first);
    iso.encrypt(text, second);
    EXPECT_NE(first, second);
    ASSERT_TRUE(iso.decrypt(first, plain));
    EXPECT_EQ(text, plain);
    ASSERT_TRUE(iso.decrypt(second, plain));
    EXPECT_EQ(text, plain);
    // The output vector still holds an earlier ciphertext here. It has to be replaced, because
    // appended blocks would decrypt to more than the text.
    iso.encrypt(plain, first);
    ASSERT_TRUE(iso.decrypt(first, plain));
    EXPECT_EQ(text, plain);
}

TEST(AESTest, DecryptionRefusesWhatItCannotTake)
{
    const Bytes key(32, 9);
    AES padded(key, AES::KEY_LENGTH_BITS_256, AES::PAD_MODE_PKCS7);
    AES nopad(key, AES::KEY_LENGTH_BITS_256, AES::PAD_MODE_NOPAD);
    // Marker bytes: if a call writes to its output, the comparison with 1, 2, 3 shows it.
    Bytes out = {1, 2, 3};

    // Empty input leaves the output as it was (no padding block), and decrypts.
    padded.encrypt(Bytes(), out);
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
    EXPECT_TRUE(padded.decrypt(Bytes(), out));
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
    EXPECT_TRUE(nopad.decrypt(Bytes(), out));
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
    Bytes fresh;
    padded.encrypt(Bytes(), fresh);
    EXPECT_TRUE(fresh.empty());

    // Ciphertext must be a whole number of 16-byte blocks in either mode, and 15 and 17 fall on
    // both sides of one block.
    EXPECT_FALSE(nopad.decrypt(Bytes(15, 0), out));
    EXPECT_FALSE(padded.decrypt(Bytes(17, 0), out));
    try
    {
        nopad.encrypt(Bytes(15, 0), out);
        ADD_FAILURE() << "15 bytes without padding were taken";
    }
    catch (const lang::Exception& e)
    {
        EXPECT_STREQ("Encryption with PadMode = PAD_MODE_NOPAD requires input size to be multiple of BLOCK_SIZE",
                     e.what());
    }

    // A last plaintext byte of 17 is refused; 0 removes nothing.
    Bytes block(16, 0), cipher;
    // The unpadded cipher puts a chosen value where the padding count is read. 17 is more than a
    // block can hold, so it cannot be a count.
    block[15] = 17;
    nopad.encrypt(block, cipher);
    EXPECT_FALSE(padded.decrypt(cipher, out));
    block[15] = 0;
    nopad.encrypt(block, cipher);
    ASSERT_TRUE(padded.decrypt(cipher, out));
    // A count of 0 is accepted and all 16 bytes are returned.
    EXPECT_EQ(16u, out.size());
}

TEST(AESTest, BadKeysAreRejectedWithTheirMessage)
{
    struct Case
    {
        size_t keyBytes;
        // Kept as an int so the table can also hold 4, which is not one of the accepted lengths.
        // It is cast at the constructor call.
        int length;
        const char* message;
    };
    const Case cases[] = {
        {20, AES::KEY_LENGTH_BITS_AUTO, "Key length (20) is not either 16, 24 or 32 octets"},
        {32, AES::KEY_LENGTH_BITS_128, "Invalid key length for decrypter: 32, expected: 16"},
        {16, 4, "Unexpected KeyLengthBits value"},
    };
    for (const Case& c : cases)
    {
        try
        {
            // The constructor itself has to throw. Automatic length accepts only 16, 24 or 32
            // bytes, so 20 fails, while a stated length must match the key: 32 bytes against 128
            // bits is refused because 16 are expected.
            AES aes(Bytes(c.keyBytes, 1), static_cast<AES::KeyLengthBits>(c.length), AES::PAD_MODE_PKCS7);
            ADD_FAILURE() << c.message;
        }
        catch (const lang::Exception& e)
        {
            EXPECT_STREQ(c.message, e.what());
        }
    }
}
} // namespace
