// The undo store's files: the digest, a kept change read back whole or not
// at all, the last ten of a database, and the checks of a database's files
// against a kept change.
#include "undo_store.h"

#include <sys/wait.h>
#include <unistd.h>

#include "sha256.h"
#include "state_fixture.h"

namespace bvl {
namespace {

using test::StateHome;

TEST(UndoStore, Sha256OfKnownDigests) {
    const struct {
        std::string bytes;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // Around the block's end, where the length goes into a second block.
        {std::string(55, 'x'), "d5e285683cd4efc02d021a5c62014694958901005d6f71e89e0989fac77e4072"},
        {std::string(56, 'x'), "04c26261370ee7541549d16dee320c723e3fd14671e66a099afe0a377c16888e"},
        {std::string(63, 'x'), "75220b47218278e656f2013bb8f0c455a25eaf01e86c64924e9d48d89776d6f2"},
        {std::string(64, 'x'), "7ce100971f64e7001e8fe5a51973ecdfe1ced42befe7ee8d5fd6219506b5393c"},
        {std::string(65, 'x'), "9537c5fdf120482f7d58d25e9ed583f52c02b4e304ea814db1633ad565aed7e9"},
    };
    for (const auto& c : cases) EXPECT_EQ(sha256Hex(c.bytes), c.digest) << c.bytes.size();
}

// A kept file whose old bytes are kept as a copy (none: it was not there).
KeptFile copied(const std::string& name, const std::optional<std::string>& before,
                const std::optional<std::string>& after) {
    KeptFile file;
    file.name = name;
    file.kind = before ? KeptFile::Copy : KeptFile::Absent;
    file.before = stampOf(before);
    file.bytes = before.value_or("");
    file.after = stampOf(after);
    return file;
}

KeptChange sampleChange(const std::string& directory, const std::string& time) {
    KeptFile appended{"APPD.DAT", KeptFile::Prefix, fileStamp("head"), fileStamp("head+tail"), "",
                      {}};
    KeptFile linked{"LINKD.DAT", KeptFile::Linked, fileStamp("old"), fileStamp("new"), "old", {}};
    return {
        directory,
        "BVLQT",
        time,
        {copied("STOCK.DIR", std::string("LABEL, 1 \r\nIBM\tFILE\n,x\r\n"), "after"),
         copied("IBMD.DAT", std::string(), std::string()), copied("NEWD.DAT", std::nullopt, "new"),
         copied("GONE.DAT", std::string("\0binary\n\n", 9), std::nullopt), appended, linked},
        {}};
}

TEST(UndoStore, AKeptChangeReadsBackWholeOrNotAtAll) {
    const KeptChange change = sampleChange("/db/with\ttab", "2024-05-01T09:30:05+02:00");
    const std::string bytes = keptChangeBytes(change);
    EXPECT_EQ(parseKeptChange(bytes), change);
    // Cut anywhere, or any byte changed: not a kept change.
    for (size_t cut = 0; cut < bytes.size(); cut += 7)
        EXPECT_FALSE(parseKeptChange(bytes.substr(0, cut)).has_value()) << cut;
    for (size_t at = 0; at < bytes.size(); at += 5) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        EXPECT_FALSE(parseKeptChange(damaged).has_value()) << at;
    }
    EXPECT_FALSE(parseKeptChange(bytes + "more").has_value());
}

TEST(UndoStore, TheLastTenOfEachDatabaseAreKeptOldestFirst) {
    StateHome state;
    UndoStore store(state.dir());
    for (int i = 1; i <= 12; ++i) store.add(sampleChange("/db/one", "time " + std::to_string(i)));
    store.add(sampleChange("/db/two", "other"));
    const auto kept = store.changes("/db/one");
    ASSERT_EQ(kept.size(), 10u);
    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].time, "time " + std::to_string(i + 3));
    ASSERT_EQ(store.changes("/db/two").size(), 1u);
    store.drop(kept.back());
    ASSERT_EQ(store.changes("/db/one").size(), 9u);
    EXPECT_EQ(store.changes("/db/one").back().time, "time 11");
    // The next one kept follows the newest, never takes a dropped one's place.
    store.add(sampleChange("/db/one", "time 13"));
    EXPECT_EQ(store.changes("/db/one").back().time, "time 13");
    // A damaged file is passed over.
    const auto folder = store.folderOf("/db/one");
    const auto names = host::fileNames(folder);
    host::replaceFile(folder / names.back(), "BVL UNDO 2\ncut");
    EXPECT_EQ(store.changes("/db/one").back().time, "time 11");
}

// A kept change cut short by a crash leaves its temporary file: the next
// one kept in that folder takes it away, and nothing else.
TEST(UndoStore, ATemporaryFileACrashLeftGoesWithTheNextChangeKept) {
    StateHome state;
    UndoStore store(state.dir());
    store.add(sampleChange("/db/one", "first"));
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    const auto folder = store.folderOf("/db/one");
    const std::string left = ".0000000002.undo.bvl-tmp-" + std::to_string(child) + "-a1B2c3";
    host::replaceFile(folder / ".notes", "the user's");
    host::replaceFile(folder / left, "BVL UNDO 2\ncut");
    store.add(sampleChange("/db/one", "second"));
    EXPECT_FALSE(std::filesystem::exists(folder / left));
    EXPECT_TRUE(std::filesystem::exists(folder / ".notes"));
    ASSERT_EQ(store.changes("/db/one").size(), 2u);
    EXPECT_EQ(store.changes("/db/one").back().time, "second");
}

TEST(UndoStore, TheFilesOfADatabaseAgainstAKeptChange) {
    test::TestMachine m;
    m.write(m.driveC, "STOCK.DIR", "after");
    m.write(m.driveC, "NEWD.DAT", "new");
    KeptChange change{"/db",
                      "BVLXFER",
                      "t",
                      {copied("STOCK.DIR", std::string("before"), "after"),
                       copied("NEWD.DAT", std::nullopt, "new"),
                       copied("GONE.DAT", std::string("old"), std::nullopt)},
                      {}};
    EXPECT_EQ(firstFileChanged(m.files, "C:", change), std::nullopt);
    EXPECT_FALSE(standsAsBefore(m.files, "C:", change));
    m.write(m.driveC, "GONE.DAT", "old");  // a file the change removed is back
    EXPECT_EQ(firstFileChanged(m.files, "C:", change), std::optional<std::string>("GONE.DAT"));
    m.write(m.driveC, "NEWD.DAT", "changed");
    EXPECT_EQ(firstFileChanged(m.files, "C:", change), std::optional<std::string>("NEWD.DAT"));
    m.write(m.driveC, "STOCK.DIR", "before");
    std::filesystem::remove(m.driveC / "NEWD.DAT");
    EXPECT_EQ(firstFileChanged(m.files, "C:", change), std::optional<std::string>("STOCK.DIR"));
    EXPECT_TRUE(standsAsBefore(m.files, "C:", change));
}

// The old bytes of a replaced file by a link where one can be made, a copy
// where not; the first bytes of a file only appended to; any of them that
// does not read whole is no before at all.
TEST(UndoStore, TheOldBytesOfEachFileComeBackAsKept) {
    StateHome state;
    test::TestMachine m;
    m.write(m.driveC, ".LINKD.DAT.old", "old");
    m.write(m.driveC, "APPD.DAT", "head+tail");
    KeptChange change = sampleChange("/db/links", "t");
    change.files.back().source = m.driveC / ".LINKD.DAT.old";
    KeptChange unlinked = sampleChange("/db/links", "u");  // no file to link to: a copy
    UndoStore store(state.dir());
    store.add(change);
    store.add(unlinked);
    std::filesystem::remove(m.driveC / ".LINKD.DAT.old");
    auto kept = store.changes("/db/links");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].files.back().kind, KeptFile::Linked);
    EXPECT_EQ(kept[1].files.back().kind, KeptFile::Copy);
    for (const auto& one : kept) {
        std::optional<std::string> bytes;
        ASSERT_TRUE(store.before(m.files, "C:", one, one.files.back(), bytes)) << one.time;
        EXPECT_EQ(bytes, std::optional<std::string>("old"));
        ASSERT_TRUE(store.before(m.files, "C:", one, one.files[4], bytes));
        EXPECT_EQ(bytes, std::optional<std::string>("head"));
        ASSERT_TRUE(store.before(m.files, "C:", one, one.files[2], bytes));
        EXPECT_FALSE(bytes);
    }
    std::optional<std::string> bytes;
    host::replaceFile(store.folderOf("/db/links") / (kept[0].id + ".LINKD.DAT"), "odd");
    EXPECT_FALSE(store.before(m.files, "C:", kept[0], kept[0].files.back(), bytes));
    m.write(m.driveC, "APPD.DAT", "he");
    EXPECT_FALSE(store.before(m.files, "C:", kept[0], kept[0].files[4], bytes));
    // Letting go of a change lets go of its links.
    store.drop(kept[0]);
    for (const auto& name : host::fileNames(store.folderOf("/db/links")))
        EXPECT_NE(name.substr(0, kept[0].id.size()), kept[0].id) << name;
}

}  // namespace
}  // namespace bvl
