/*
 * Checks that hashes are salted argon2id strings and that verification ignores letter case and
 * trailing blanks, comparing only the first ten characters.
 */
#include "PasswordHash.h"

#include <gtest/gtest.h>

using namespace kovario;

TEST(PasswordHash, ComparesTheNormalisedPasswordOnly) {
    const QString h = hashPassword("secreto");
    EXPECT_TRUE(h.startsWith("$argon2id$"));
    EXPECT_FALSE(h.contains("SECRETO"));
    EXPECT_TRUE(verifyPassword(h, "SECRETO"));           // upper case
    EXPECT_TRUE(verifyPassword(h, "secreto   "));        // blank padding
    EXPECT_FALSE(verifyPassword(h, "secret"));
    const QString longOne = hashPassword("abcdefghijKLMN");  // first 10 characters count
    EXPECT_TRUE(verifyPassword(longOne, "ABCDEFGHIJ"));
    EXPECT_FALSE(verifyPassword("", "x"));
    EXPECT_NE(hashPassword("secreto"), h);  // salted
}
