// Keys as a terminal sends them that are no plain key of the PC: Alt with a
// letter (Esc and the letter together), characters that code page 437 lacks,
// and a cursor key cut in two by a slow link, with ESCDELAY set to wait for it.
#include <chrono>
#include <string>
#include <thread>

#include "e2e_more.h"

namespace bvl::e2e {
namespace {

constexpr const char* kRangePrompt = "TYPE NUMBER OF YOUR SELECTION: ";

class KeysE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        BVL_REQUIRE_INSTALLED("BVLXPT");
        BVL_REQUIRE_SAMPLE();
    }

    // BVLXPT at its date-range menu.
    std::unique_ptr<PtySession> atRangeMenu(std::vector<std::string> env = {}) {
        SessionOptions options = sample.session("BVLXPT");
        for (auto& item : env) options.env.push_back(std::move(item));
        auto s = std::make_unique<PtySession>(options);
        EXPECT_TRUE(s->waitForText(10, 23, kRangePrompt));
        return s;
    }

    // Each key is refused with one beep, and the menu still takes its choice.
    static void expectRefused(PtySession& s, const std::vector<std::string>& keys) {
        for (const auto& key : keys) {
            SCOPED_TRACE(key);
            const int bells = s.bells();
            s.send(key);
            EXPECT_TRUE(s.waitUntil([&] { return s.bells() == bells + 1; })) << s.dump();
        }
        s.send("1");
        EXPECT_TRUE(s.waitForText(22, 10, "ENTER STARTING DATE (YYMMDD) "));
        EXPECT_EQ(s.text(1, 1, 19), std::string(19, ' '));  // no "NO DIF FILE CREATED"
    }

    SampleCopy sample;
};

TEST_F(KeysE2e, AltWithALetterIsAnExtendedKeyThatThePromptRefuses) {
    auto s = atRangeMenu();
    expectRefused(*s, {"\x1bx",
                       "\x1b"
                       "X",
                       "\x1b"
                       "1",
                       "\x1b[1;3D"});
}

TEST_F(KeysE2e, CharactersWithoutACodeInCodePage437BeepWhereKeysAreRefused) {
    auto s = atRangeMenu();
    expectRefused(*s, {"\xe2\x82\xac", "\xe4\xb8\xad"});  // the euro sign, a Chinese character
}

TEST_F(KeysE2e, ACharacterWithoutACodeCountsAsAnyKey) {
    BVL_REQUIRE_INSTALLED("BVLTITLE");
    BVL_REQUIRE_INSTALLED("BVLHOME");
    TempDir dir;
    dir.write("CONFIG.DAT", configBytes());
    PtySession s(programIn("BVLTITLE", dir));
    ASSERT_TRUE(s.waitForText(24, 27, "PRESS ANY KEY TO CONTINUE"));
    s.send("\xe2\x82\xac");
    EXPECT_TRUE(s.waitForText(22, 20, "TYPE NUMBER OF YOUR SELECTION =>"));
}

// With ESCDELAY at a second, a Left whose Esc comes a moment before the rest
// is one key (refused here), not Esc.
TEST_F(KeysE2e, EscDelayIsTheUsersSettingWhenSet) {
    auto s = atRangeMenu({"ESCDELAY=1000"});
    const int bells = s->bells();
    s->send("\x1b");
    // The link is slow: the rest of the sequence comes later.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    s->send("[D");
    EXPECT_TRUE(s->waitUntil([&] { return s->bells() == bells + 1; })) << s->dump();
    s->send("1");
    EXPECT_TRUE(s->waitForText(22, 10, "ENTER STARTING DATE (YYMMDD) "));
}

}  // namespace
}  // namespace bvl::e2e
