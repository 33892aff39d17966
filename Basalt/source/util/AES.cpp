/*
 * Encrypts and decrypts byte vectors with AES in cipher block chaining, for 128, 192 and 256-bit
 * keys. Lookup tables are computed once and shared read-only by all ciphers. Each Impl call
 * expands the key into the object's schedule, decryption then converts that schedule for the
 * inverse cipher, and the block functions run over it. Because the schedule is rewritten on each
 * call, one object must not serve two calls at the same time.
 */
#include "Basalt/source/util/AES.h"

#include "Basalt/source/lang/Exception.h"
#include "platform/crypto/Crypto.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace util
{
namespace
{
// The cipher's tables, computed from the field arithmetic (polynomial 0x11B, affine
// constant 0x63) the first time a cipher is made.
struct Tables
{
    uint8_t sbox[256];
    uint8_t inverseSbox[256];
    uint32_t roundConstants[10];
    uint32_t encrypt[4][256];
    uint32_t decrypt[4][256];

    // Multiplies in the cipher's byte field by shifting and adding, where adding is XOR. When
    // doubling pushes a bit out of the byte, 0x1B folds it back in: times(0x80, 2) shifts to 0x100
    // and yields 0x1B.
    static uint8_t times(uint8_t a, uint8_t b)
    {
        uint8_t product = 0;
        while (b != 0)
        {
            if ((b & 1) != 0)
                product ^= a;
            a = static_cast<uint8_t>((a << 1) ^ ((a & 0x80) != 0 ? 0x1B : 0));
            b >>= 1;
        }
        return product;
    }
    // The cast drops the bits shifted above the byte, so rotate8(0x81, 1) is 0x03.
    static uint8_t rotate8(uint8_t value, int bits)
    {
        return static_cast<uint8_t>((value << bits) | (value >> (8 - bits)));
    }
    // Rotates right by bits (0 to 31).
    static uint32_t rotate32(uint32_t value, int bits)
    {
        // Zero is handled apart because shifting a 32-bit value by 32 is undefined, and the table
        // loop below does ask for a rotation by 0.
        return bits == 0 ? value : (value >> bits) | (value << (32 - bits));
    }

    Tables()
    {
        // p walks the field's elements as powers of 3, q the matching powers of 1/3.
        uint8_t p = 1;
        uint8_t q = 1;
        do
        {
            // Multiplying by 3 is p XOR twice p. The powers of 3 pass through all 255 nonzero
            // bytes before returning to 1, so the loop fills each nonzero index once.
            p = static_cast<uint8_t>(p ^ (p << 1) ^ ((p & 0x80) != 0 ? 0x1B : 0));
            // These steps divide q by 3, keeping q the inverse of p. In the first pass p becomes 3
            // and q goes 1, 3, 0x0F, 0xFF and finally 0xF6, the inverse of 3; the affine step then
            // gives sbox[3] = 0x7B.
            q = static_cast<uint8_t>(q ^ (q << 1));
            q = static_cast<uint8_t>(q ^ (q << 2));
            q = static_cast<uint8_t>(q ^ (q << 4));
            if ((q & 0x80) != 0)
                q ^= 0x09;
            const uint8_t affine =
                static_cast<uint8_t>(q ^ rotate8(q, 1) ^ rotate8(q, 2) ^ rotate8(q, 3) ^ rotate8(q, 4));
            sbox[p] = static_cast<uint8_t>(affine ^ 0x63);
        } while (p != 1);
        // Zero has no inverse and the loop never reaches it, so its entry is set by hand. This
        // must come before the inverse table is filled from sbox.
        sbox[0] = 0x63;
        for (int i = 0; i < 256; ++i)
            inverseSbox[sbox[i]] = static_cast<uint8_t>(i);

        // The constants are successive doublings in the top byte: 1, 2, 4 and so on to 0x80, then
        // 0x1B and 0x36. A 128-bit key uses all ten, and longer keys need fewer.
        uint8_t constant = 1;
        for (uint32_t& word : roundConstants)
        {
            word = static_cast<uint32_t>(constant) << 24;
            constant = times(constant, 2);
        }

        for (int i = 0; i < 256; ++i)
        {
            // Each entry joins the S-box substitution with one column of the mixing matrix, so a
            // round needs only lookups and XORs. For i = 0, s is 0x63 and the forward word is
            // 0xC66363A5.
            const uint8_t s = sbox[i];
            const uint32_t forward = static_cast<uint32_t>(times(s, 2)) << 24 | static_cast<uint32_t>(s) << 16 |
                                     static_cast<uint32_t>(s) << 8 | times(s, 3);
            // The same for decryption with the inverse S-box and the factors 14, 9, 13 and 11. For
            // i = 0, v is 0x52 and the word is 0x51F4A750.
            const uint8_t v = inverseSbox[i];
            const uint32_t backward = static_cast<uint32_t>(times(v, 14)) << 24 |
                                      static_cast<uint32_t>(times(v, 9)) << 16 |
                                      static_cast<uint32_t>(times(v, 13)) << 8 | times(v, 11);
            for (int t = 0; t < 4; ++t)
            {
                // Table t is table 0 rotated right by t bytes, one table for each byte position in
                // a column.
                encrypt[t][i] = rotate32(forward, 8 * t);
                decrypt[t][i] = rotate32(backward, 8 * t);
            }
        }
    }
};

// The language guarantees that a local static is built once even when several threads arrive
// together; afterwards the tables are only read.
const Tables& tables()
{
    static const Tables built;
    return built;
}

// The first byte goes to the top whatever the machine's byte order, so bytes 1, 2, 3, 4 give
// 0x01020304. storeWord is the exact reverse.
uint32_t loadWord(const unsigned char* bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

void storeWord(uint32_t word, unsigned char* bytes)
{
    bytes[0] = static_cast<unsigned char>(word >> 24);
    bytes[1] = static_cast<unsigned char>(word >> 16);
    bytes[2] = static_cast<unsigned char>(word >> 8);
    bytes[3] = static_cast<unsigned char>(word);
}

// Substitutes each of the four bytes in place, without the column mixing that the round tables
// include.
uint32_t subWord(const Tables& t, uint32_t word)
{
    return static_cast<uint32_t>(t.sbox[word >> 24]) << 24 | static_cast<uint32_t>(t.sbox[(word >> 16) & 0xFF]) << 16 |
           static_cast<uint32_t>(t.sbox[(word >> 8) & 0xFF]) << 8 | t.sbox[word & 0xFF];
}
} // namespace

class AES::Impl : public lang::Object
{
public:
    // Throws lang::Exception for a key length outside the enumeration, or for a key whose size
    // does not fit the length asked for. The automatic setting takes the length from the key
    // itself.
    Impl(const std::vector<unsigned char>& key, KeyLengthBits keyLength, PadMode padMode)
        : m_Key(key), m_PadMode(padMode)
    {
        // Builds the tables now, so the cost falls on creating the first cipher and not on its
        // first block.
        tables();
        if (static_cast<int>(keyLength) > 3 || static_cast<int>(keyLength) < 0)
            throw lang::Exception(lang::Format("Unexpected KeyLengthBits value"));
        size_t bits = 0;
        if (keyLength == KEY_LENGTH_BITS_AUTO)
        {
            bits = key.size() * 8;
            if (bits != 128 && bits != 192 && bits != 256)
                throw lang::Exception(
                    lang::Format("Key length ({0}) is not either 16, 24 or 32 octets", static_cast<double>(key.size())));
        }
        else
            bits = 64 + 64 * static_cast<size_t>(keyLength);
        // An explicit setting of 1, 2 or 3 gives 128, 192 or 256 bits, so the key must hold 16, 24
        // or 32 bytes. expandKey relies on this when it reads the key without checking bounds.
        if (key.size() != bits / 8)
            throw lang::Exception(lang::Format("Invalid key length for decrypter: {0}, expected: {1}",
                                               static_cast<double>(key.size()), static_cast<double>(bits / 8)));
        m_Schedule.blockWords = 4;
        m_Schedule.keyWords = static_cast<int32_t>(bits / 32);
        // Four, six or eight key words give 10, 12 or 14 rounds, the only counts the block
        // functions are instantiated for.
        m_Schedule.rounds = m_Schedule.keyWords + 6;
    }
    ~Impl() override
    {
        // Both copies are wiped while their memory is still owned. The schedule needs it as much
        // as the key does, because its words include the key's own.
        Crypto::Cleanse(m_Key.data(), m_Key.size());
        Crypto::Cleanse(m_Schedule.words, sizeof m_Schedule.words);
    }

    // Without padding the input must already fill whole blocks, otherwise this throws before
    // output is touched. With padding the work is done on an extended copy, and the caller's input
    // stays unchanged.
    void encrypt(const unsigned char* begin, const unsigned char* end, std::vector<unsigned char>& output)
    {
        const size_t n = static_cast<size_t>(end - begin);
        std::vector<unsigned char> padded;
        const unsigned char* blocks = begin;
        size_t length = n;
        if (m_PadMode == PAD_MODE_NOPAD)
        {
            if (n % BLOCK_SIZE != 0)
                throw lang::Exception(lang::Format(
                    "Encryption with PadMode = PAD_MODE_NOPAD requires input size to be multiple of BLOCK_SIZE"));
        }
        else
        {
            // The pad length runs from 1 to a full block, so there is always a last byte to hold
            // it. With 16-byte blocks, 20 input bytes get 12 more, and 16 input bytes get a whole
            // further block.
            const size_t p = BLOCK_SIZE - n % BLOCK_SIZE;
            padded.assign(begin, end);
            padded.resize(n + p, static_cast<unsigned char>(p));
            if (m_PadMode == PAD_MODE_ISO10126)
            {
                // The loop stops one short of the end, leaving the pad length in the last byte,
                // where decrypt looks for it.
                for (size_t i = n; i < n + p - 1; ++i)
                    padded[i] = static_cast<unsigned char>(std::rand() % 255);
            }
            // Taken after the resize, which may have moved the vector's storage.
            blocks = padded.data();
            length = padded.size();
        }
        output.resize(length);
        expandKey();
        unsigned char chain[BLOCK_SIZE] = {};
        for (size_t at = 0; at < length; at += BLOCK_SIZE)
        {
            // Each plaintext block is mixed with the ciphertext block before it, so equal blocks
            // within a message normally encrypt differently. It also means the blocks have to be
            // processed in order.
            for (int i = 0; i < BLOCK_SIZE; ++i)
                chain[i] ^= blocks[at + i];
            encryptBlock(chain, output.data() + at);
            std::memcpy(chain, output.data() + at, BLOCK_SIZE);
        }
    }

    // Returns false for a length that is not whole blocks or for a pad length larger than a block.
    // In the second case output already holds the decrypted blocks with their padding.
    bool decrypt(const unsigned char* begin, const unsigned char* end, std::vector<unsigned char>& output)
    {
        const size_t n = static_cast<size_t>(end - begin);
        if (n % BLOCK_SIZE != 0)
            return false;
        if (n == 0)
        {
            if (m_PadMode != PAD_MODE_NOPAD)
                return false;
            output.clear();
            return true;
        }
        output.resize(n);
        expandKey();
        // Must follow expandKey directly and run once per expansion, since it replaces the
        // encryption schedule in place. The next call expands the key again and so starts from a
        // fresh one.
        invertSchedule();
        static const unsigned char kZeroBlock[BLOCK_SIZE] = {};
        const unsigned char* previous = kZeroBlock;
        for (size_t at = 0; at < n; at += BLOCK_SIZE)
        {
            decryptBlock(begin + at, output.data() + at);
            for (int i = 0; i < BLOCK_SIZE; ++i)
                output[at + i] ^= previous[i];
            // This points into the input instead of copying the block, so output must not share
            // storage with the input: the decrypted block would overwrite the ciphertext the next
            // block needs.
            previous = begin + at;
        }
        if (m_PadMode == PAD_MODE_NOPAD)
            return true;
        const unsigned char p = output.back();
        if (p > BLOCK_SIZE)
            return false;
        // The last byte counts the padding including itself, so a value of 12 cuts 32 bytes back
        // to the 20 that went in.
        output.resize(output.size() - p);
        return true;
    }

private:
    // The encryption key schedule (FIPS-197 key expansion), made again for every call.
    void expandKey()
    {
        const Tables& t = tables();
        const int nk = m_Schedule.keyWords;
        const int total = 4 * (m_Schedule.rounds + 1);
        uint32_t* w = m_Schedule.words;
        for (int i = 0; i < nk; ++i)
            w[i] = loadWord(m_Key.data() + 4 * i);
        for (int i = nk; i < total; ++i)
        {
            uint32_t temp = w[i - 1];
            // At each multiple of the key length the previous word is rotated left by one byte, so
            // 0x01020304 becomes 0x02030401, then substituted and mixed with a round constant. The
            // first such word, i = nk, takes constant 0. Keys of eight words also substitute
            // halfway between, at i = 12, 20 and so on.
            if (i % nk == 0)
                temp = subWord(t, (temp << 8) | (temp >> 24)) ^ t.roundConstants[i / nk - 1];
            else if (nk > 6 && i % nk == 4)
                temp = subWord(t, temp);
            w[i] = w[i - nk] ^ temp;
        }
    }

    // The equivalent inverse cipher's schedule: round keys in reverse order, the inner ones
    // with the inverse column mixing applied.
    void invertSchedule()
    {
        const Tables& t = tables();
        const int nr = m_Schedule.rounds;
        // A separate array is needed because the order is reversed: writing in place would
        // overwrite round keys not yet read. With 10 rounds, words 40 to 43 become words 0 to 3.
        uint32_t inverse[60];
        for (int r = 0; r <= nr; ++r)
        {
            for (int j = 0; j < 4; ++j)
            {
                const uint32_t word = m_Schedule.words[4 * (nr - r) + j];
                // The first and last round keys are used outside the mixing rounds, so they are
                // copied unmixed. For the others, the decrypt tables begin with the inverse S-box;
                // looking up sbox first cancels it and leaves only the column mixing.
                if (r == 0 || r == nr)
                    inverse[4 * r + j] = word;
                else
                    inverse[4 * r + j] = t.decrypt[0][t.sbox[word >> 24]] ^ t.decrypt[1][t.sbox[(word >> 16) & 0xFF]] ^
                                         t.decrypt[2][t.sbox[(word >> 8) & 0xFF]] ^ t.decrypt[3][t.sbox[word & 0xFF]];
            }
        }
        std::memcpy(m_Schedule.words, inverse, sizeof(uint32_t) * static_cast<size_t>(4 * (nr + 1)));
        // The temporary holds key material and would otherwise stay on the stack.
        Crypto::Cleanse(inverse, sizeof inverse);
    }

    void encryptBlock(const unsigned char* in, unsigned char* out) const
    {
        switch (m_Schedule.rounds)
        {
        case 10: encryptRounds<10>(in, out); break;
        case 12: encryptRounds<12>(in, out); break;
        default: encryptRounds<14>(in, out); break;
        }
    }

    // One body per round count, its rounds unrolled.
    template <int Rounds> void encryptRounds(const unsigned char* in, unsigned char* out) const
    {
        const Tables& t = tables();
        const uint32_t* rk = m_Schedule.words;
        // The block becomes four column words, mixed with the first round key before any
        // substitution.
        uint32_t s0 = loadWord(in) ^ rk[0], s1 = loadWord(in + 4) ^ rk[1];
        uint32_t s2 = loadWord(in + 8) ^ rk[2], s3 = loadWord(in + 12) ^ rk[3];
        const auto& e = t.encrypt;
#pragma GCC unroll 16
        for (int r = 1; r < Rounds; ++r)
        {
            rk += 4;
            // Taking each byte from the next column along performs the row shift, while the tables
            // do the substitution and mixing. All four results are computed from the old state
            // before any of it is replaced.
            const uint32_t t0 = e[0][s0 >> 24] ^ e[1][(s1 >> 16) & 0xFF] ^ e[2][(s2 >> 8) & 0xFF] ^ e[3][s3 & 0xFF] ^ rk[0];
            const uint32_t t1 = e[0][s1 >> 24] ^ e[1][(s2 >> 16) & 0xFF] ^ e[2][(s3 >> 8) & 0xFF] ^ e[3][s0 & 0xFF] ^ rk[1];
            const uint32_t t2 = e[0][s2 >> 24] ^ e[1][(s3 >> 16) & 0xFF] ^ e[2][(s0 >> 8) & 0xFF] ^ e[3][s1 & 0xFF] ^ rk[2];
            const uint32_t t3 = e[0][s3 >> 24] ^ e[1][(s0 >> 16) & 0xFF] ^ e[2][(s1 >> 8) & 0xFF] ^ e[3][s2 & 0xFF] ^ rk[3];
            s0 = t0;
            s1 = t1;
            s2 = t2;
            s3 = t3;
        }
        rk += 4;
        const uint8_t* s = t.sbox;
        // The last round has no column mixing, so it uses the plain S-box instead of the combined
        // tables. By then rk points at word 4 * Rounds, the final round key.
        auto last = [s](uint32_t a, uint32_t b, uint32_t c, uint32_t d)
        {
            return static_cast<uint32_t>(s[a >> 24]) << 24 | static_cast<uint32_t>(s[(b >> 16) & 0xFF]) << 16 |
                   static_cast<uint32_t>(s[(c >> 8) & 0xFF]) << 8 | s[d & 0xFF];
        };
        storeWord(last(s0, s1, s2, s3) ^ rk[0], out);
        storeWord(last(s1, s2, s3, s0) ^ rk[1], out + 4);
        storeWord(last(s2, s3, s0, s1) ^ rk[2], out + 8);
        storeWord(last(s3, s0, s1, s2) ^ rk[3], out + 12);
    }

    void decryptBlock(const unsigned char* in, unsigned char* out) const
    {
        switch (m_Schedule.rounds)
        {
        case 10: decryptRounds<10>(in, out); break;
        case 12: decryptRounds<12>(in, out); break;
        default: decryptRounds<14>(in, out); break;
        }
    }

    // Has the same shape as encryptRounds, which works only because invertSchedule has reordered
    // and mixed the round keys. With an untouched encryption schedule the result would be wrong.
    template <int Rounds> void decryptRounds(const unsigned char* in, unsigned char* out) const
    {
        const Tables& t = tables();
        const uint32_t* rk = m_Schedule.words;
        uint32_t s0 = loadWord(in) ^ rk[0], s1 = loadWord(in + 4) ^ rk[1];
        uint32_t s2 = loadWord(in + 8) ^ rk[2], s3 = loadWord(in + 12) ^ rk[3];
        const auto& d = t.decrypt;
#pragma GCC unroll 16
        for (int r = 1; r < Rounds; ++r)
        {
            rk += 4;
            // The columns are taken in the opposite direction from encryption, s0, s3, s2, s1,
            // which undoes the row shift.
            const uint32_t t0 = d[0][s0 >> 24] ^ d[1][(s3 >> 16) & 0xFF] ^ d[2][(s2 >> 8) & 0xFF] ^ d[3][s1 & 0xFF] ^ rk[0];
            const uint32_t t1 = d[0][s1 >> 24] ^ d[1][(s0 >> 16) & 0xFF] ^ d[2][(s3 >> 8) & 0xFF] ^ d[3][s2 & 0xFF] ^ rk[1];
            const uint32_t t2 = d[0][s2 >> 24] ^ d[1][(s1 >> 16) & 0xFF] ^ d[2][(s0 >> 8) & 0xFF] ^ d[3][s3 & 0xFF] ^ rk[2];
            const uint32_t t3 = d[0][s3 >> 24] ^ d[1][(s2 >> 16) & 0xFF] ^ d[2][(s1 >> 8) & 0xFF] ^ d[3][s0 & 0xFF] ^ rk[3];
            s0 = t0;
            s1 = t1;
            s2 = t2;
            s3 = t3;
        }
        rk += 4;
        const uint8_t* v = t.inverseSbox;
        auto last = [v](uint32_t a, uint32_t b, uint32_t c, uint32_t e)
        {
            return static_cast<uint32_t>(v[a >> 24]) << 24 | static_cast<uint32_t>(v[(b >> 16) & 0xFF]) << 16 |
                   static_cast<uint32_t>(v[(c >> 8) & 0xFF]) << 8 | v[e & 0xFF];
        };
        storeWord(last(s0, s3, s2, s1) ^ rk[0], out);
        storeWord(last(s1, s0, s3, s2) ^ rk[1], out + 4);
        storeWord(last(s2, s1, s0, s3) ^ rk[2], out + 8);
        storeWord(last(s3, s2, s1, s0) ^ rk[3], out + 12);
    }

    // Block length and key length in words, the round count and the round-key words.
    struct KeySchedule
    {
        int32_t blockWords = 4;
        int32_t keyWords = 0;
        int32_t rounds = 0;
        // Sized for the longest key: 14 rounds need 4 * 15 = 60 words. The shorter keys use 44 or
        // 52.
        uint32_t words[60] = {};
    } m_Schedule;
    // Kept for the object's whole life because expandKey reads it again on each call.
    std::vector<unsigned char> m_Key;
    PadMode m_PadMode;
};

AES::AES(const std::vector<unsigned char>& key, KeyLengthBits keyLength, PadMode padMode)
    : m_Impl(new Impl(key, keyLength, padMode))
{
}

AES::~AES() = default;

// Empty input returns before any padding is added, so output keeps its earlier contents.
void AES::encrypt(const std::vector<unsigned char>& input, std::vector<unsigned char>& output)
{
    if (input.empty())
        return;
    m_Impl->encrypt(input.data(), input.data() + input.size(), output);
}

bool AES::decrypt(const std::vector<unsigned char>& input, std::vector<unsigned char>& output)
{
    if (input.empty())
        return true;
    return m_Impl->decrypt(input.data(), input.data() + input.size(), output);
}
} // namespace util
