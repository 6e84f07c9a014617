/*
 * Checks the SHA-256, hex and Base64 helpers against fixed expected outputs: lower-case hex
 * digests for short and long inputs, the raw 32-byte digest against its hex form, and Base64
 * padding, alphabet and length on large input.
 */
#include "support/hash.hpp"

#include <gtest/gtest.h>

#include <string>

namespace corvela::hash {
namespace {

struct DigestCase {
    std::string input;
    std::string hex;
};

TEST(Sha256, KnownDigestsInLowerCaseHex) {
    const DigestCase cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    // Failure messages show only the first 20 characters, since one input is a million bytes long.
    for (const auto& c : cases) EXPECT_EQ(sha256_hex(c.input), c.hex) << c.input.substr(0, 20);
}

TEST(Sha256, RawDigestMatchesHex) {
    const Sha256Digest digest = sha256(std::string_view("abc"));
    // Bytes 0 and 31 equal the first and last hex pairs of the "abc" digest above.
    EXPECT_EQ(digest[0], 0xba);
    EXPECT_EQ(digest[31], 0xad);
    EXPECT_EQ(to_hex(digest), sha256_hex("abc"));
}

TEST(Base64, StandardAlphabetWithPadding) {
    // A 1-byte tail gives two characters and ==, a 2-byte tail gives three characters and =, and
    // whole 3-byte groups need no padding; the last row reaches the + and / of the standard
    // alphabet.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "+/+/"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(base64(input), expected) << input;
}

TEST(Base64, LongInputHasNoLineBreaksAndExactLength) {
    const std::string input(3 * (1 << 20) + 5, 'x');  // crosses the encoder's chunk boundary
    const std::string encoded = base64(input);
    // Every started 3-byte group gives 4 characters: 3145733 bytes make 1048578 groups, 4194312
    // characters.
    EXPECT_EQ(encoded.size(), (input.size() + 2) / 3 * 4);
    EXPECT_EQ(encoded.find('\n'), std::string::npos);
    // 3145733 bytes leave 2 in the last group, so the text ends in one =; the last 8 characters
    // cover the final full group and that short one.
    EXPECT_EQ(encoded.substr(encoded.size() - 8), "eHh4eHg=");
}

TEST(Base64, OfDigestIs44Characters) {
    const Sha256Digest digest = sha256(std::string_view(""));
    // 32 bytes fill 10 groups and leave 2, so 11 groups give 44 characters ending in one =.
    EXPECT_EQ(base64(digest), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
}

}  // namespace
}  // namespace corvela::hash
