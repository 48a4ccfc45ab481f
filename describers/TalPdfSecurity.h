#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace TALPDFINFO
{

// The standard security handler of PDF for documents that open without a
// password (an empty user password: printing or copying restricted): RC4 of
// 40 to 128 bits and AES of 128 bits (revisions 2 to 4), AES of 256 bits
// (revisions 5 and 6). It decrypts the strings of objects outside object
// streams, which the information dictionary's are.
class TalPdfSecurity
{
  public:
    // encryptDictionary: the text of the /Encrypt dictionary; firstId: the
    // first string of the trailer's /ID. Nothing when the handler is not the
    // standard one, a value is missing, or the user password is not empty.
    static std::optional<TalPdfSecurity> ForEmptyPassword(const std::string& encryptDictionary,
                                                          const std::string& firstId);

    // The bytes of a string of object number, generation; empty when they
    // cannot be decrypted (AES data of a wrong length or padding).
    std::string DecryptString(const std::string& bytes, std::int64_t number,
                              std::int64_t generation) const;

  private:
    enum class Cipher
    {
        None, // the strings are not encrypted (/StrF /Identity)
        Rc4,
        Aes128,
        Aes256
    };

    // The cipher of the strings (/StrF of /CF) and the key length it gives.
    bool ReadStringFilter(const std::string& dictionary, std::int64_t& length);
    bool CheckRevision2To4(const std::string& dictionary, const std::string& firstId);
    bool CheckRevision5Or6(const std::string& dictionary);

    Cipher _m_Cipher = Cipher::Rc4;
    int _m_Revision = 0;
    std::string _m_Key;
};

} // namespace TALPDFINFO
