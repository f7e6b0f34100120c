// Outside files and names: reading without blocking or trusting sizes, atomic
// replacement, and names made into one safe path component.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Files.h"

namespace dash::test {
namespace {

namespace fs = std::filesystem;

// Exercises the file helpers: turning a name into one path component, reading a regular file up to
// a size limit, and replacing a file in one go. The name tests need no disk. The others use the
// fixture's `dir`, an empty folder made anew for each test and removed afterwards. Failures are
// checked through both the result and the text in `why`, and counting the folder's entries reveals
// leftover temporary files.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("dash-files-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Counts direct children only, so a folder with something inside it is one entry.
    size_t Entries() const {
        return static_cast<size_t>(
            std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    fs::path dir;
};

TEST(SafeFileNameTest, NamesFromOutsideBecomeOneSafeComponent) {
    struct Case {
        std::string name, safe;
    } cases[] = {
        {"Velda Dash Off", "Velda_Dash_Off"},
        {"Torsk-2.0_beta", "Torsk-2.0_beta"},
        {"navmesh-Field-Velda.navmesh", "navmesh-Field-Velda.navmesh"},
        {"..", "__"},
        {".", "_"},
        {"../../../x", "___.._.._x"},
        {"/etc/passwd", "_etc_passwd"},
        {"a/b\\c", "a_b_c"},
        {".hidden", "_hidden"},
        {"...x.", "___x."},
        {std::string("a\0b", 3), "a_b"},
        {"", "_"},
        {"\xff\xfe\x80", "___"},                   // not UTF-8
        {"\xe3\x83\xb4\xe3\x82\xa7x", "______x"},  // UTF-8 non-ASCII: byte by byte
        {"tab\there\nnew", "tab_here_new"},
    };
    // Each unwanted byte becomes one underscore, so the length is kept. Dots are replaced only in
    // the leading run: in "../../../x" the first two become underscores, the later pairs stay, and
    // each slash turns into an underscore.
    for (const Case& c : cases) EXPECT_EQ(SafeFileName(c.name), c.safe) << '"' << c.name << '"';
}

TEST(SafeFileNameTest, LongNamesAreCutButStayApart) {
    // `a` and `b` differ only in their last character, far beyond the cut, so cutting alone would
    // make them equal.
    const std::string a(1000, 'a'), b = a + "b", c = std::string(5000, '/');
    for (const std::string& name : {a, b, c}) {
        const std::string safe = SafeFileName(name);
        EXPECT_EQ(safe.size(), kMaxSafeFileNameBytes);
        EXPECT_EQ(safe.find('/'), std::string::npos);
        EXPECT_NE(safe.front(), '.');
    }
    // The shortened form has to depend on the whole name. Otherwise two long names would share one
    // file.
    EXPECT_NE(SafeFileName(a), SafeFileName(b));
    // The beginning stays readable.
    EXPECT_EQ(SafeFileName(a).substr(0, 60), std::string(60, 'a'));
    const std::string longest(kMaxSafeFileNameBytes, 'x');
    // The limit is inclusive: a name of exactly that length is not shortened.
    EXPECT_EQ(SafeFileName(longest), longest);  // at the bound: unchanged
}

TEST_F(FilesTest, OnlyARegularFileWithinTheBoundIsRead) {
    const fs::path file = dir / "f";
    struct Case {
        const char* name;
        // Creates whatever the case needs at `file`; the missing case creates nothing.
        std::function<void()> make;
        FileRead result;
        const char* why;
    } cases[] = {
        {"small file", [&] { std::ofstream(file) << "hello"; }, FileRead::Read, ""},
        {"empty file", [&] { std::ofstream{file}; }, FileRead::Read, ""},
        {"at the bound", [&] { std::ofstream(file) << std::string(16, 'x'); }, FileRead::Read, ""},
        {"over the bound", [&] { std::ofstream(file) << std::string(17, 'x'); }, FileRead::TooLarge,
         "is 17 bytes, over the 16 allowed"},
        {"missing", [] {}, FileRead::Missing, "is missing"},
        {"directory", [&] { fs::create_directories(file); }, FileRead::NotRegular,
         "is a directory, not a file"},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, FileRead::NotRegular,
         "is a FIFO, not a file"},
        {"below a file", [&] { std::ofstream(dir / "plain") << "x"; }, FileRead::Unreadable,
         "cannot be opened (Not a directory)"},
    };
    for (const Case& c : cases) {
        // The cases reuse one path for files, a directory and a FIFO, so whatever the last one
        // left must go first.
        fs::remove_all(file);
        c.make();
        // Old content shows that the call overwrites or empties `bytes` and does not append to it
        // or leave it on failure.
        std::string bytes = "stale", why;
        // This path goes through a plain file, which the system reports as "Not a directory". That
        // is Unreadable and not Missing.
        const std::string path =
            std::string(c.name) == "below a file" ? (dir / "plain" / "f").string() : file.string();
        // The limit of 16 is inclusive. Opening a FIFO for reading normally waits for a writer, so
        // that case would hang if the call waited.
        EXPECT_EQ(ReadRegularFile(path, 16, bytes, why), c.result) << c.name;
        EXPECT_EQ(why, c.why) << c.name;
        if (c.result == FileRead::Read) {
            EXPECT_EQ(bytes.size(), fs::file_size(file)) << c.name;
        } else {
            EXPECT_TRUE(bytes.empty()) << c.name;
        }
    }
}

TEST_F(FilesTest, ReplacementIsWholeOrNothingAndLeavesNoTemporaryFile) {
    const std::string file = (dir / "settings.txt").string();
    std::string why;
    ASSERT_TRUE(ReplaceFileAtomically(file, "first", why)) << why;
    ASSERT_TRUE(ReplaceFileAtomically(file, "second", why)) << why;
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "second");
    EXPECT_EQ(Entries(), 1u);

    // A directory in the way cannot be replaced: it stays, and no temporary is left.
    fs::create_directories(dir / "taken" / "inside");
    // A file cannot be renamed over a directory, so this attempt fails at the last step, after the
    // new content was written elsewhere.
    EXPECT_FALSE(ReplaceFileAtomically((dir / "taken").string(), "x", why));
    EXPECT_NE(why.find("cannot be replaced"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
    // settings.txt and taken; a forgotten temporary file would make it three.
    EXPECT_EQ(Entries(), 2u);
    // No folder to write in.
    EXPECT_FALSE(ReplaceFileAtomically((dir / "none" / "f").string(), "x", why));
    // Here the failure comes earlier, when the temporary file is created, and the message says so.
    // The missing folder is not created either.
    EXPECT_NE(why.find("temporary file"), std::string::npos) << why;
    EXPECT_EQ(Entries(), 2u);
}

}  // namespace
}  // namespace dash::test
