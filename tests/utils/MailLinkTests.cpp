/*
 * Compares mailto links built from an address, a subject and a body with exact expected strings.
 * Subject and body are percent-encoded outside the unreserved characters, so they cannot add query
 * fields, while the address is trimmed and keeps characters such as @ and +.
 */
#include "utils/MailLink.h"

#include <gtest/gtest.h>

namespace {

struct MailCase {
    // Printed when a case fails, to tell which one it was.
    const char* what;
    const char* address;
    const char* subject;
    const char* body;
    const char* link;
};

// A line break becomes %0D%0A whether it was written as LF, CR or CR LF, and the pair counts as
// one break. Subject and body appear in the link even when empty.
TEST(MailLinkTest, BuildsOneRecipientOneSubjectAndOneBody) {
    const MailCase cases[] = {
        {"plain English", "team@fabula.game", "Fabula [v.0.1.0] device 0123abcd", "Hello there",
         "mailto:team@fabula.game?subject=Fabula%20%5Bv.0.1.0%5D%20device%200123abcd&body=Hello%20there"},
        {"Russian as UTF-8", "team@fabula.game", "Фабула", "Привет",
         "mailto:team@fabula.game?subject=%D0%A4%D0%B0%D0%B1%D1%83%D0%BB%D0%B0"
         "&body=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82"},
        {"a header smuggled in the subject", "team@fabula.game", "Hi&cc=boss@x.y\nBcc: all@x.y", "",
         "mailto:team@fabula.game?subject=Hi%26cc%3Dboss%40x.y%0D%0ABcc%3A%20all%40x.y&body="},
        {"every line break is CR LF", "a@b.c", "", "one\ntwo\r\nthree\rfour",
         "mailto:a@b.c?subject=&body=one%0D%0Atwo%0D%0Athree%0D%0Afour"},
        {"query characters and a plus sign", "a@b.c", "?#%=+&", "1+1=2",
         "mailto:a@b.c?subject=%3F%23%25%3D%2B%26&body=1%2B1%3D2"},
        {"the address trimmed", "  \t team@fabula.game \n", "x", "y", "mailto:team@fabula.game?subject=x&body=y"},
        {"an address cannot open the query", "team@fabula.game?cc=boss@x.y&bcc=z", "x", "",
         "mailto:team@fabula.game%3Fcc%3Dboss@x.y%26bcc%3Dz?subject=x&body="},
        {"an address keeps its own characters", "first.last+game@mail-box.example", "", "",
         "mailto:first.last+game@mail-box.example?subject=&body="},
        {"no address", "", "x", "", "mailto:?subject=x&body="},
        {"unreserved characters stay", "a@b.c", "A-z_0.9~", "", "mailto:a@b.c?subject=A-z_0.9~&body="},
    };
    for (const MailCase& c : cases) EXPECT_EQ(utils::MailLink::Build(c.address, c.subject, c.body), c.link) << c.what;
}

}  // namespace
