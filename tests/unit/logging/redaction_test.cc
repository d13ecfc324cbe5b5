// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/redaction.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"

namespace voxtrel::logging {
namespace {
using voxtrel::testing::ScopedEnv;

// Pins down how home folders are hidden in logged paths and texts. The fixture first clears the
// variables that could name a home, a user or a system drive, so a test starts from the patterns
// alone and sets just what it is about. Expectations then separate two mechanisms: homes derived
// from the environment are replaced throughout a path, while the pattern for other people's homes
// replaces one match in redactPath and goes on to later ones in redactText.
class RedactionTest : public ::testing::Test {
 protected:
  RedactionTest() {
    for (const char* name : {"HOME", "USERPROFILE", "USER", "USERNAME", "SystemDrive"}) env.unset(name);
  }
  ScopedEnv env;
};

TEST_F(RedactionTest, OwnHomeBecomesTilde) {
  env.set("HOME", "/home/op1");
  EXPECT_EQ(redactPath("/home/op1/.local/share/app/log"), "~/.local/share/app/log");
  EXPECT_EQ(redactPath(""), "");
}

TEST_F(RedactionTest, UserNameCandidates) {
  struct Case {
    const char* user;      // nullptr: unset
    const char* username;  // nullptr: unset
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"op2", nullptr, "/home/op2/x and /Users/op2/y", "~/x and ~/y"},
      {nullptr, "op2", "/home/op2/x and /Users/op2/y", "~/x and ~/y"},
      // An empty USER adds no candidates; the pattern still catches the first home path.
      {"", "op2", "/home/op2/x and /Users/op2/y", "~/x and /Users/op2/y"},
  };
  for (const auto& c : cases) {
    ScopedEnv local;
    // A null entry leaves the variable unset as the fixture made it, which is a different case
    // from the empty USER in the last row.
    if (c.user != nullptr) local.set("USER", c.user);
    if (c.username != nullptr) local.set("USERNAME", c.username);
    EXPECT_EQ(redactPath(c.input), c.expected) << c.input;
  }
}

TEST_F(RedactionTest, PathRedactsTheFirstForeignHomeAndTextRedactsEvery) {
  const std::string text = "copied /home/alice/a.txt to /home/bob/b.txt";
  EXPECT_EQ(redactPath(text), "copied ~/a.txt to /home/bob/b.txt");
  EXPECT_EQ(redactText(text), "copied ~/a.txt to ~/b.txt");
}

TEST_F(RedactionTest, WindowsHomes) {
  EXPECT_EQ(redactPath(R"(C:\Users\Op3\AppData)"), R"(~\AppData)");
  EXPECT_EQ(redactText(R"(d:\Users\x\1 and C:\Users\y\2)"), R"(~\1 and ~\2)");
  // The POSIX pattern runs first and takes forward-slashed Windows homes itself.
  EXPECT_EQ(redactPath("d:/Users/x/1"), "d:~/1");
  env.set("USER", "op4").set("SystemDrive", "E:");
  EXPECT_EQ(HomeRedactor().redactPath(R"(E:\Users\op4\docs)"), R"(~\docs)");
}

TEST_F(RedactionTest, PatternNeedsAUserName) {
  // The name between the slashes is empty in the first two paths, and in "/homes/z" the "s" stands
  // where a slash is needed.
  EXPECT_EQ(redactText("/home/ and /home//x and /homes/z"), "/home/ and /home//x and /homes/z");
}

TEST_F(RedactionTest, RootHomeDoesNotSwallowEverySeparator) {
  // Replaced as an ordinary home, "/" would turn the path into "~var~log~x".
  env.set("HOME", "/");
  EXPECT_EQ(redactPath("/var/log/x"), "/var/log/x");
}

TEST_F(RedactionTest, FieldValuesAreRedactedDeeplyButKeysAndOtherObjectsAreNot) {
  env.set("HOME", "/home/op1");
  // The home path stands in a key, in a map inside a list, and in an Object; only the nested map
  // value may change, and the number 3 passes through.
  LogFields fields{{"/home/op1", LogValue::List{LogValue::Map{{"path", "/home/op1/db"}}, 3}},
                   {"object", LogValue::Object{"/home/op1/raw"}}};
  auto redacted = HomeRedactor().redactFields(fields);
  EXPECT_EQ(redacted[0].first, "/home/op1");
  EXPECT_EQ(redacted[0].second.textForm(), "[{path: ~/db}, 3]");
  EXPECT_EQ(redacted[1].second.textForm(), "/home/op1/raw");
}

}  // namespace
}  // namespace voxtrel::logging
