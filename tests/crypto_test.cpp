// Published known answers through the crypto binding (OpenSSL on Linux, CNG on Windows): they fail
// when a call is wired up wrongly, such as a key and a block swapped, encryption and decryption
// mixed up, padding left on, or a hash that loses a piece given to it.

#include "cardformat/crypto.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace cardformat::crypto;

std::vector<std::uint8_t> FromHex(std::string_view hex) {
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(
            static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

template <std::size_t N>
std::array<std::uint8_t, N> ArrayFromHex(std::string_view hex) {
    const std::vector<std::uint8_t> bytes = FromHex(hex);
    std::array<std::uint8_t, N> array{};
    EXPECT_EQ(bytes.size(), N) << hex;
    std::copy_n(bytes.begin(), std::min(N, bytes.size()), array.begin());
    return array;
}

struct AesCase {
    const char* name;
    const char* key;
    const char* plain;
    const char* cipher;
};

void PrintTo(const AesCase& c, std::ostream* os) {
    *os << c.name;
}

class AesKnownAnswer : public testing::TestWithParam<AesCase> {};

TEST_P(AesKnownAnswer, EncryptsAndDecryptsOneBlock) {
    const auto key = ArrayFromHex<kAes128KeySize>(GetParam().key);
    const auto plain = ArrayFromHex<kAesBlockSize>(GetParam().plain);
    const auto cipher = ArrayFromHex<kAesBlockSize>(GetParam().cipher);
    EXPECT_EQ(Aes128EncryptBlock(key, plain), cipher);
    EXPECT_EQ(Aes128DecryptBlock(key, cipher), plain);
}

INSTANTIATE_TEST_SUITE_P(Fips197, AesKnownAnswer,
                         testing::Values(AesCase{"AppendixB", "2b7e151628aed2a6abf7158809cf4f3c",
                                                 "3243f6a8885a308d313198a2e0370734",
                                                 "3925841d02dc09fbdc118597196a0b32"},
                                         AesCase{"AppendixC1", "000102030405060708090a0b0c0d0e0f",
                                                 "00112233445566778899aabbccddeeff",
                                                 "69c4e0d86a7b0430d8cdb78070b4c55a"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Sha1Case {
    const char* name;
    std::string message;
    std::size_t piece;  // the message is given in pieces of this size
    const char* digest;
};

void PrintTo(const Sha1Case& c, std::ostream* os) {
    *os << c.name;
}

class Sha1KnownAnswer : public testing::TestWithParam<Sha1Case> {};

TEST_P(Sha1KnownAnswer, DigestOfMessageGivenInPieces) {
    const Sha1Case& c = GetParam();
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.message.data());
    Sha1 sha1;
    for (std::size_t at = 0; at < c.message.size(); at += c.piece) {
        sha1.update({bytes + at, std::min(c.piece, c.message.size() - at)});
    }
    sha1.update({});  // an empty piece changes nothing
    EXPECT_EQ(sha1.finish(), ArrayFromHex<kSha1DigestSize>(c.digest));
}

// FIPS 180 examples; pieces that straddle SHA-1's 64-byte blocks.
INSTANTIATE_TEST_SUITE_P(
    Fips180, Sha1KnownAnswer,
    testing::Values(Sha1Case{"Empty", "", 1, "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
                    Sha1Case{"Abc", "abc", 3, "a9993e364706816aba3e25717850c26c9cd0d89d"},
                    Sha1Case{"AbcByteByByte", "abc", 1, "a9993e364706816aba3e25717850c26c9cd0d89d"},
                    Sha1Case{"TwoBlocks",
                             "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 7,
                             "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
                    Sha1Case{"MillionA", std::string(1000000, 'a'), 999,
                             "34aa973cd4c4daa4f61eeb2bdbad27316534016f"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Sha1, IsUsedUpByFinish) {
    Sha1 sha1;
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    sha1.update(abc);
    EXPECT_TRUE(sha1.finish());
    sha1.update(abc);
    EXPECT_EQ(sha1.finish(), std::nullopt);
}

}  // namespace
