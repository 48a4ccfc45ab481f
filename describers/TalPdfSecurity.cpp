/*
 * Recognises files encrypted by the standard security handler whose user password is empty, and
 * decrypts their strings, using Nettle for MD5, RC4, AES and SHA-2. ForEmptyPassword reads /Filter
 * and /R from the /Encrypt dictionary text. It then hands off to CheckRevision2To4 or
 * CheckRevision5Or6, which derive the file key from the empty password and keep it only when it
 * reproduces the stored /U value. ReadStringFilter sets the string cipher for /V 4 and for
 * revisions 5 and 6; otherwise the cipher stays RC4. DecryptString then uses the kept key and
 * cipher for each string.
 */
#include "describers/TalPdfSecurity.h"

#include "describers/TalPdfDictionary.h"
#include "describers/TalPdfString.h"

#include <algorithm>
#include <nettle/aes.h>
#include <nettle/arcfour.h>
#include <nettle/cbc.h>
#include <nettle/md5.h>
#include <nettle/sha2.h>
#include <vector>

namespace TALPDFINFO
{

using TALPDFDICTIONARY::TalPdfDictionary;
using TALPDFSTRING::TalPdfString;

namespace
{
// What the standard handler pads every password to 32 bytes with.
const unsigned char Padding[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E,
                                   0x56, 0xFF, 0xFA, 0x01, 0x08, 0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68,
                                   0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// Views a string's bytes as the unsigned buffer Nettle's functions take; the pointer is good only
// while the string is unchanged.
const std::uint8_t* Bytes(const std::string& text)
{
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// The 16-byte digest is returned as raw bytes, not as hex text.
std::string Md5(const std::string& data)
{
    md5_ctx context;
    md5_init(&context);
    md5_update(&context, data.size(), Bytes(data));
    std::string digest(MD5_DIGEST_SIZE, '\0');
    md5_digest(&context, MD5_DIGEST_SIZE, reinterpret_cast<std::uint8_t*>(digest.data()));
    return digest;
}

// RC4 is symmetric, so this one call both encrypts and decrypts. The key's own size sets the key
// length: a 5-byte key gives 40-bit RC4.
std::string Rc4(const std::string& key, const std::string& data)
{
    arcfour_ctx context;
    arcfour_set_key(&context, key.size(), Bytes(key));
    std::string out(data.size(), '\0');
    arcfour_crypt(&context, data.size(), reinterpret_cast<std::uint8_t*>(out.data()), Bytes(data));
    return out;
}

// data: a whole number of blocks. No padding is taken off.
std::string AesCbcDecrypt(const std::string& key, const std::string& iv, const std::string& data)
{
    std::string out(data.size(), '\0');
    std::uint8_t vector[AES_BLOCK_SIZE];
    // Only the first 16 bytes of iv are used, so iv must hold at least that many. CBC decryption
    // updates this copy rather than iv.
    std::copy(iv.begin(), iv.begin() + AES_BLOCK_SIZE, vector);
    auto* to = reinterpret_cast<std::uint8_t*>(out.data());
    // A 16-byte key selects AES-128; any other key is taken as a 32-byte AES-256 key.
    if (key.size() == 16)
    {
        aes128_ctx context;
        aes128_set_decrypt_key(&context, Bytes(key));
        cbc_decrypt(&context, reinterpret_cast<nettle_cipher_func*>(aes128_decrypt), AES_BLOCK_SIZE,
                    vector, data.size(), to, Bytes(data));
    }
    else
    {
        aes256_ctx context;
        aes256_set_decrypt_key(&context, Bytes(key));
        cbc_decrypt(&context, reinterpret_cast<nettle_cipher_func*>(aes256_decrypt), AES_BLOCK_SIZE,
                    vector, data.size(), to, Bytes(data));
    }
    return out;
}

std::string Sha2(int bits, const std::string& data)
{
    // The digest has bits / 8 bytes: 32, 48 or 64 for the three values PasswordHash passes. Any
    // value other than 256 or 384 selects SHA-512.
    std::string digest(static_cast<std::size_t>(bits / 8), '\0');
    auto* to = reinterpret_cast<std::uint8_t*>(digest.data());
    if (bits == 256)
    {
        sha256_ctx context;
        sha256_init(&context);
        sha256_update(&context, data.size(), Bytes(data));
        sha256_digest(&context, SHA256_DIGEST_SIZE, to);
    }
    else if (bits == 384)
    {
        sha384_ctx context;
        sha384_init(&context);
        sha384_update(&context, data.size(), Bytes(data));
        sha384_digest(&context, SHA384_DIGEST_SIZE, to);
    }
    else
    {
        sha512_ctx context;
        sha512_init(&context);
        sha512_update(&context, data.size(), Bytes(data));
        sha512_digest(&context, SHA512_DIGEST_SIZE, to);
    }
    return digest;
}

// The hash of revision 6 (a password, a salt and, for the owner, the user
// key); revision 5 is one SHA-256.
std::string PasswordHash(int revision, const std::string& password, const std::string& salt)
{
    // The first key is SHA-256 of the password followed by the salt; with the empty password it is
    // the hash of the 8-byte salt alone.
    std::string k = Sha2(256, password + salt);
    if (revision == 5)
        return k;
    std::string e;
    // At least 64 rounds run. From round 64 on, the loop continues while the last byte of the
    // latest encryption exceeds round minus 32, so round 64 ends the loop only when that byte is
    // at most 32. e.back() is first evaluated at round 64, after e has been filled.
    for (int round = 0; round < 64 || static_cast<unsigned char>(e.back()) > round - 32; ++round)
    {
        std::string k1;
        // k1 is 64 copies of password plus k. With the empty password, k is 32, 48 or 64 bytes, so
        // k1 is a whole number of 16-byte blocks, as unpadded CBC needs.
        for (int i = 0; i < 64; ++i)
            k1 += password + k;
        std::string encrypted(k1.size(), '\0');
        aes128_ctx context;
        // AES-128 takes bytes 0 to 15 of k as its key and bytes 16 to 31 as its initialisation
        // vector.
        aes128_set_encrypt_key(&context, Bytes(k));
        std::uint8_t vector[AES_BLOCK_SIZE];
        std::copy(k.begin() + 16, k.begin() + 32, vector);
        cbc_encrypt(&context, reinterpret_cast<nettle_cipher_func*>(aes128_encrypt), AES_BLOCK_SIZE,
                    vector, k1.size(), reinterpret_cast<std::uint8_t*>(encrypted.data()),
                    Bytes(k1));
        e = encrypted;
        // The first 16 encrypted bytes, summed modulo 3, pick the next hash: a sum of 1000 leaves
        // 1 and selects SHA-384.
        unsigned sum = 0;
        for (int i = 0; i < 16; ++i)
            sum += static_cast<unsigned char>(e[static_cast<std::size_t>(i)]);
        k = Sha2(sum % 3 == 0 ? 256 : sum % 3 == 1 ? 384 : 512, e);
    }
    // Only 32 bytes are kept, even when the last round used SHA-384 or SHA-512.
    return k.substr(0, 32);
}

std::string StringValue(const std::string& dictionary, const char* key)
{
    // TalPdfString::Bytes reads the value text from its start; the position after the string that
    // it returns in resume is discarded.
    const std::string value = TalPdfDictionary::Value(dictionary, key);
    std::size_t resume = 0;
    return TalPdfString::Bytes(value, 0, resume);
}

// Keeps the low 32 bits in little-endian order, so a negative /P keeps its two's-complement bytes:
// -4 gives FC FF FF FF.
std::string Little32(std::int64_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((bits >> (8 * i)) & 0xFF);
    return out;
}
} // namespace

std::optional<TalPdfSecurity> TalPdfSecurity::ForEmptyPassword(const std::string& dictionary,
                                                               const std::string& firstId)
{
    const std::vector<std::string> filter = TalPdfDictionary::Names(dictionary, "/Filter");
    // Exactly one /Filter name is accepted, and it must be /Standard.
    if (filter.size() != 1 || filter[0] != "/Standard")
        return std::nullopt;
    TalPdfSecurity security;
    security._m_Revision = static_cast<int>(TalPdfDictionary::Integer(dictionary, "/R"));
    // Revisions 2 to 4 need the first /ID string to build the key; revisions 5 and 6 use only the
    // dictionary. Any other revision gives nothing.
    const bool known = security._m_Revision >= 2 && security._m_Revision <= 4
                           ? security.CheckRevision2To4(dictionary, firstId)
                           : (security._m_Revision == 5 || security._m_Revision == 6) &&
                                 security.CheckRevision5Or6(dictionary);
    if (!known)
        return std::nullopt;
    return security;
}

bool TalPdfSecurity::ReadStringFilter(const std::string& dictionary, std::int64_t& length)
{
    // The filter the strings use, named by /StrF in /CF.
    const std::vector<std::string> stringFilter = TalPdfDictionary::Names(dictionary, "/StrF");
    // A missing /StrF, or /Identity, means the strings are stored in clear.
    if (stringFilter.empty() || stringFilter[0] == "/Identity")
    {
        _m_Cipher = Cipher::None;
        return true;
    }
    const std::string filters = TalPdfDictionary::Dictionary(dictionary, "/CF");
    const std::string filter = TalPdfDictionary::Dictionary(filters, stringFilter[0].c_str());
    const std::vector<std::string> method = TalPdfDictionary::Names(filter, "/CFM");
    // An unknown /CFM method makes the file unreadable here. length changes only when the filter
    // gives a positive /Length.
    if (method.empty() || method[0] == "/None")
        _m_Cipher = Cipher::None;
    else if (method[0] == "/V2")
        _m_Cipher = Cipher::Rc4;
    else if (method[0] == "/AESV2")
        _m_Cipher = Cipher::Aes128;
    else if (method[0] == "/AESV3")
        _m_Cipher = Cipher::Aes256;
    else
        return false;
    const std::int64_t filterLength = TalPdfDictionary::Integer(filter, "/Length");
    // Given in bytes by most writers, in bits by some.
    if (filterLength > 0)
        length = filterLength <= 32 ? filterLength * 8 : filterLength;
    return true;
}

bool TalPdfSecurity::CheckRevision2To4(const std::string& dictionary, const std::string& firstId)
{
    const std::int64_t version = TalPdfDictionary::Integer(dictionary, "/V");
    // /V 1 fixes 40 bits; a negative /Length falls back to 40.
    std::int64_t length = version == 1 ? 40 : TalPdfDictionary::Integer(dictionary, "/Length");
    if (length < 0)
        length = 40;
    if (version == 4)
    {
        if (!ReadStringFilter(dictionary, length))
            return false;
        // AESV2 always means a 128-bit key, whatever /Length said.
        if (_m_Cipher == Cipher::Aes128)
            length = 128;
    }
    else if (version != 1 && version != 2)
        return false;
    // Key lengths run from 40 to 128 bits in whole bytes: 128 bits give a 16-byte key. Revision 2
    // always uses 5 bytes.
    if (length < 40 || length > 128 || length % 8 != 0)
        return false;
    const std::size_t keyLength = _m_Revision == 2 ? 5 : static_cast<std::size_t>(length / 8);

    const std::string owner = StringValue(dictionary, "/O");
    const std::string user = StringValue(dictionary, "/U");
    if (owner.size() < 32 || user.size() < 32)
        return false;
    // /P is negative in nearly every file: its text is read with the sign.
    std::string input(reinterpret_cast<const char*>(Padding), 32);
    // The input is the padded empty password, the first 32 bytes of /O, /P as four little-endian
    // bytes and the first /ID string. Four 0xFF bytes follow when metadata is left clear at
    // revision 4 or later.
    input += owner.substr(0, 32) +
             Little32(TalPdfString::Number(TalPdfDictionary::Value(dictionary, "/P")));
    input += firstId;
    if (_m_Revision >= 4 && TalPdfDictionary::Value(dictionary, "/EncryptMetadata") == "false")
        input += std::string(4, '\xFF');
    std::string key = Md5(input).substr(0, keyLength);
    // From revision 3 on, the key is hashed 50 more times, each time cut to keyLength bytes.
    if (_m_Revision >= 3)
        for (int i = 0; i < 50; ++i)
            key = Md5(key).substr(0, keyLength);

    // The empty user password is right when it gives the stored /U.
    if (_m_Revision == 2)
    {
        // RC4 of the padding under the key must equal the first 32 bytes of /U.
        if (Rc4(key, std::string(reinterpret_cast<const char*>(Padding), 32)) != user.substr(0, 32))
            return false;
    }
    else
    {
        // MD5 of the padding and the /ID string is RC4-encrypted 20 times, with the key XORed by
        // the round number 0 to 19. Only the first 16 bytes of /U are compared with it.
        std::string check = Md5(std::string(reinterpret_cast<const char*>(Padding), 32) + firstId);
        for (int i = 0; i < 20; ++i)
        {
            std::string roundKey = key;
            for (char& c : roundKey)
                c = static_cast<char>(c ^ i);
            check = Rc4(roundKey, check);
        }
        if (check != user.substr(0, 16))
            return false;
    }
    // The key is kept only once the check has passed; DecryptString uses it.
    _m_Key = key;
    return true;
}

bool TalPdfSecurity::CheckRevision5Or6(const std::string& dictionary)
{
    const std::string user = StringValue(dictionary, "/U");
    const std::string userKey = StringValue(dictionary, "/UE");
    // /U holds a 32-byte hash, an 8-byte validation salt at byte 32 and an 8-byte key salt at byte
    // 40, hence the 48 bytes. /UE holds the encrypted 32-byte file key.
    if (user.size() < 48 || userKey.size() < 32)
        return false;
    // The empty password is right when its hash with the validation salt equals the hash at the
    // start of /U.
    if (PasswordHash(_m_Revision, "", user.substr(32, 8)) != user.substr(0, 32))
        return false;
    // The 32-byte hash with the key salt decrypts /UE by AES-256 CBC with a zero vector, giving
    // the 32-byte file key.
    const std::string intermediate = PasswordHash(_m_Revision, "", user.substr(40, 8));
    _m_Key = AesCbcDecrypt(intermediate, std::string(16, '\0'), userKey.substr(0, 32));
    // length is passed only because ReadStringFilter takes it. These revisions accept only AESV3
    // strings or strings in clear.
    std::int64_t length = 256;
    return ReadStringFilter(dictionary, length) &&
           (_m_Cipher == Cipher::Aes256 || _m_Cipher == Cipher::None);
}

std::string TalPdfSecurity::DecryptString(const std::string& bytes, std::int64_t number,
                                          std::int64_t generation) const
{
    if (_m_Cipher == Cipher::None)
        return bytes;
    std::string key = _m_Key;
    if (_m_Cipher != Cipher::Aes256)
    {
        // RC4 and AES-128 use a key per object. It is MD5 of the file key, the low 3 bytes of the
        // object number and the low 2 of the generation (little-endian), plus "sAlT" for AES, cut
        // to the key length plus 5, at most 16. A 5-byte file key gives 10 bytes.
        std::string input = key;
        for (int i = 0; i < 3; ++i)
            input += static_cast<char>((number >> (8 * i)) & 0xFF);
        for (int i = 0; i < 2; ++i)
            input += static_cast<char>((generation >> (8 * i)) & 0xFF);
        if (_m_Cipher == Cipher::Aes128)
            input += "sAlT";
        key = Md5(input).substr(0, std::min<std::size_t>(_m_Key.size() + 5, 16));
    }
    if (_m_Cipher == Cipher::Rc4)
        return Rc4(key, bytes);
    // AES: the first block is the initialisation vector; the last block ends
    // in 1 to 16 bytes of padding, each the padding's length.
    if (bytes.size() < 32 || bytes.size() % AES_BLOCK_SIZE != 0)
        return {};
    std::string plain = AesCbcDecrypt(key, bytes.substr(0, 16), bytes.substr(16));
    // A last byte of 0 or above 16 is not padding and gives an empty result; a last byte of 3
    // drops the final three bytes.
    const auto pad = static_cast<unsigned char>(plain.back());
    if (pad < 1 || pad > 16)
        return {};
    plain.resize(plain.size() - pad);
    return plain;
}

} // namespace TALPDFINFO
