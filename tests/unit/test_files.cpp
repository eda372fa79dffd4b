// Unit tests of the files seam: case-insensitive resolution, whole-file reads, directory
// creation, atomic writes that keep the old file on failure, and CP932 ⇄ UTF-8.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files.h"

namespace {

// Exercises path resolution, file reading and writing and CP932 conversion against a real
// directory tree under /tmp. SetUp makes a fresh directory for the running test, the helpers build
// and read back files relative to it, and TearDown removes it, so tests share nothing on disk. The
// fixture's helpers must run after SetUp, since they all start from dir_ or a path built on it.
// The conversion tests at the end are pure string work and use no fixture.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the template must be a writable
        // array and not a pointer to a literal.
        char tmpl[] = "/tmp/tirvane_files_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        ::chmod(dir_.c_str(), 0755);
        // The recursive chmod comes first because rm cannot empty a directory without write
        // permission, which a test that stops early may leave behind.
        const std::string cmd = "chmod -R u+rwx '" + dir_ + "' && rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Takes the length from the string, so embedded NUL bytes reach the disk. The parent directory
    // must already exist. A failed assertion here leaves only this helper; the calling test goes
    // on.
    void Write(const std::string& rel, const std::string& text) {
        FILE* f = std::fopen((dir_ + "/" + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    void Mkdir(const std::string& rel) { ASSERT_EQ(::mkdir((dir_ + "/" + rel).c_str(), 0755), 0) << rel; }
    // Failure gives a marker text instead of an empty string, so that a comparison with "" passes
    // only for a file that was read and holds nothing.
    std::string Read(const std::string& path) {
        std::vector<uint8_t> v;
        if (!files::ReadAll(path, &v)) return "<unreadable>";
        return std::string(v.begin(), v.end());
    }
    std::string dir_;
};

TEST_F(FilesTest, ResolveExactAndCaseInsensitive) {
    Mkdir("Picture");
    Write("Picture/Title1.PNG", "t");
    Mkdir("DataFile");
    Mkdir("DataFile/Mission001");
    Write("DataFile/Mission001/MapData.txt", "m");

    EXPECT_EQ(files::Resolve(dir_ + "/Picture/Title1.PNG"), dir_ + "/Picture/Title1.PNG");
    EXPECT_EQ(files::Resolve(dir_ + "/picture/title1.png"), dir_ + "/Picture/Title1.PNG");
    EXPECT_EQ(files::Resolve(dir_ + "/PICTURE/TITLE1.png"), dir_ + "/Picture/Title1.PNG");
    EXPECT_EQ(files::Resolve(dir_ + "/datafile/MISSION001/mapdata.TXT"),
              dir_ + "/DataFile/Mission001/MapData.txt");
    // The "." component is carried into the result as it stands: components are matched one by one
    // and the path is not normalised.
    EXPECT_EQ(files::Resolve(dir_ + "/DataFile/mission001/./MapData.txt"),
              dir_ + "/DataFile/Mission001/./MapData.txt");
    // Windows separators are accepted in the fallback.
    EXPECT_EQ(files::Resolve(dir_ + "/picture\\title1.png"), dir_ + "/Picture/Title1.PNG");
    // Directories resolve too.
    EXPECT_EQ(files::Resolve(dir_ + "/datafile"), dir_ + "/DataFile");

    // An empty string is the answer for no match, whether the last component (here) or a directory
    // on the way (next line) is missing.
    EXPECT_EQ(files::Resolve(dir_ + "/picture/title2.png"), "");
    EXPECT_EQ(files::Resolve(dir_ + "/nothing/title1.png"), "");
    EXPECT_EQ(files::Resolve(dir_ + "/picture/title1.png/x"), "");  // a file is no directory
    EXPECT_EQ(files::Resolve(""), "");
}

TEST_F(FilesTest, ResolvePrefersTheExactNameThenTheSmallest) {
    Write("abc.txt", "lower");
    Write("ABC.TXT", "upper");
    Write("Abc.txt", "mixed");
    EXPECT_EQ(files::Resolve(dir_ + "/abc.txt"), dir_ + "/abc.txt");
    EXPECT_EQ(files::Resolve(dir_ + "/Abc.txt"), dir_ + "/Abc.txt");
    // All three files match and none exactly, so byte order decides: "ABC.TXT" precedes "Abc.txt"
    // because 'B' (0x42) is less than 'b' (0x62).
    EXPECT_EQ(files::Resolve(dir_ + "/aBC.txt"), dir_ + "/ABC.TXT");  // byte order: 'A' < 'a'
}

TEST_F(FilesTest, ResolveRelativeToTheWorkingDirectory) {
    Mkdir("Sound");
    Write("Sound/Shot.WAV", "w");
    char old[4096];
    ASSERT_NE(::getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    // The working directory belongs to the whole process, so results are only collected here and
    // checked after the old directory is restored. A fatal assertion in between would leave later
    // tests running in a deleted directory.
    const std::string r = files::Resolve("sound/shot.wav");
    const bool exists = files::Exists("SOUND/shot.wav");
    const bool missing = files::Exists("sound/none.wav");
    const std::string exact = files::Resolve("Sound/Shot.WAV");
    ASSERT_EQ(::chdir(old), 0);
    // A relative request gives a relative answer, with neither "./" nor the absolute directory put
    // in front.
    EXPECT_EQ(r, "Sound/Shot.WAV");
    EXPECT_TRUE(exists);
    EXPECT_FALSE(missing);
    EXPECT_EQ(exact, "Sound/Shot.WAV");
}

TEST_F(FilesTest, OpenReadAllExists) {
    Mkdir("Data");
    // The explicit length 7 keeps the text after the NUL; built from the literal alone, the string
    // would end at "abc" and the test would not notice a reader that stops at NUL.
    Write("Data/Text.DAT", std::string("abc\0def", 7));
    EXPECT_EQ(Read(dir_ + "/data/text.dat"), std::string("abc\0def", 7));
    FILE* f = files::Open(dir_ + "/DATA/TEXT.dat", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'a');
    std::fclose(f);
    EXPECT_EQ(files::Open(dir_ + "/data/none.dat", "rb"), nullptr);
    EXPECT_TRUE(files::Exists(dir_ + "/data/text.DAT"));
    EXPECT_FALSE(files::Exists(dir_ + "/data/none.dat"));
    // Filled beforehand so that a failed read which clears or resizes the vector shows up.
    std::vector<uint8_t> v{1, 2, 3};
    EXPECT_FALSE(files::ReadAll(dir_ + "/none", &v));
    EXPECT_EQ(v, (std::vector<uint8_t>{1, 2, 3}));  // untouched on failure
    // Writing opens the path as given.
    f = files::Open(dir_ + "/Data/new.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("n", f);
    std::fclose(f);
    EXPECT_EQ(Read(dir_ + "/Data/new.txt"), "n");
    // A big file reads whole.
    std::string big(300000, 'x');
    // A different last byte makes the comparison depend on the very end of the file, not just on a
    // run of equal bytes.
    big[299999] = 'y';
    Write("big.bin", big);
    EXPECT_EQ(Read(dir_ + "/big.bin"), big);
    Write("empty", "");
    EXPECT_EQ(Read(dir_ + "/empty"), "");
}

TEST_F(FilesTest, MakeDirs) {
    EXPECT_TRUE(files::MakeDirs(dir_ + "/a/b/c"));
    struct stat st;
    ASSERT_EQ(::stat((dir_ + "/a/b/c").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_TRUE(files::MakeDirs(dir_ + "/a/b/c"));   // already there
    EXPECT_TRUE(files::MakeDirs(dir_ + "/a/b/d/"));  // trailing slash
    Write("file", "x");
    // An existing path counts as success only when it is a directory; a regular file fails both as
    // the last component and, on the next line, as a parent.
    EXPECT_FALSE(files::MakeDirs(dir_ + "/file"));
    EXPECT_FALSE(files::MakeDirs(dir_ + "/file/sub"));
}

TEST_F(FilesTest, WriteAtomicReplacesWholly) {
    const std::string p = dir_ + "/SaveData01.dat";
    EXPECT_TRUE(files::WriteAtomic(p, "first", 5));
    EXPECT_EQ(Read(p), "first");
    EXPECT_TRUE(files::WriteAtomic(p, "second!", 7));
    EXPECT_EQ(Read(p), "second!");
    // The temporary file is the target name plus ".tmp" in the same directory, and a successful
    // write leaves none behind.
    EXPECT_FALSE(files::Exists(p + ".tmp"));
    // A null pointer is accepted with size 0 and still replaces the file: the 7 old bytes are gone
    // and an empty file remains.
    EXPECT_TRUE(files::WriteAtomic(p, nullptr, 0));
    EXPECT_EQ(Read(p), "");
}

TEST_F(FilesTest, WriteAtomicFailureKeepsTheOldFile) {
    const std::string p = dir_ + "/SaveData02.dat";
    ASSERT_TRUE(files::WriteAtomic(p, "old", 3));
    // The temporary file cannot be created (a directory is in its place).
    Mkdir("SaveData02.dat.tmp");
    EXPECT_FALSE(files::WriteAtomic(p, "new", 3));
    EXPECT_EQ(Read(p), "old");
    // The target directory is missing.
    EXPECT_FALSE(files::WriteAtomic(dir_ + "/missing/SaveData.dat", "new", 3));
    // A failed write does not create the missing parent as a side effect; that is the work of
    // MakeDirs.
    EXPECT_FALSE(files::Exists(dir_ + "/missing"));
    // The target is a directory: the rename fails, and the temporary file is removed.
    Mkdir("adir");
    EXPECT_FALSE(files::WriteAtomic(dir_ + "/adir", "new", 3));
    EXPECT_FALSE(files::Exists(dir_ + "/adir.tmp"));
}

TEST_F(FilesTest, WriteAtomicFailureInReadOnlyDirectory) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores directory permissions";
    Mkdir("ro");
    const std::string p = dir_ + "/ro/SaveData03.dat";
    ASSERT_TRUE(files::WriteAtomic(p, "old", 3));
    // Without write permission on the directory no new entry can be made in it, although the file
    // itself stays writable. Writing in place would therefore succeed here, while going through a
    // temporary file has to fail.
    ASSERT_EQ(::chmod((dir_ + "/ro").c_str(), 0555), 0);
    EXPECT_FALSE(files::WriteAtomic(p, "new", 3));
    ::chmod((dir_ + "/ro").c_str(), 0755);
    EXPECT_EQ(Read(p), "old");
}

// ---------------------------------------------------------------------------------------------
// CP932

// The data tree: the working directory when it holds DataFile, else the tree the build
// generated beside the executable (bin/../data, then bin/data), else none.
TEST_F(FilesTest, LocateDataRoot) {
    Mkdir("run");
    Mkdir("run/DataFile");
    Mkdir("elsewhere");
    Mkdir("build");
    Mkdir("build/bin");
    Mkdir("build/data");
    Mkdir("build/data/DataFile");
    Mkdir("game");
    Mkdir("game/data");
    Mkdir("game/data/DataFile");
    // Neither "lone/data" nor "data" beside "lone" exists, so both places looked at from this
    // executable directory come up empty.
    Mkdir("lone");
    const std::string d = dir_ + "/";
    const struct {
        const char* what;
        std::string cwd, exeDir, root;
    } cases[] = {
        {"a data tree here", d + "run", d + "build/bin", d + "run"},
        {"beside the executable", d + "elsewhere", d + "build/bin", d + "build/bin/../data"},
        {"below the executable", d + "elsewhere", d + "game", d + "game/data"},
        {"nowhere", d + "elsewhere", d + "lone", ""},
        {"no executable path", d + "elsewhere", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(files::LocateDataRoot(c.cwd, c.exeDir), c.root) << c.what;
}

// Slots and other files read only when they are regular files, without blocking.
TEST_F(FilesTest, ReadRegularFileSaysWhatAPathIs) {
    Write("f", "hello");
    Mkdir("d");
    // Nobody opens the pipe for writing, so a plain blocking open for reading would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo((dir_ + "/p").c_str(), 0644), 0);
    const struct {
        const char* name;
        files::ReadResult result;
        const char* what;
    } cases[] = {{"f", files::ReadResult::Read, ""},
                 {"missing", files::ReadResult::NoFile, "no such file"},
                 {"d", files::ReadResult::NotAFile, "a directory, not a file"},
                 {"p", files::ReadResult::NotAFile, "a named pipe, not a file"}};
    for (const auto& c : cases) {
        std::vector<uint8_t> out;
        std::string what;
        // The limit of 3 cuts the 5 bytes of "hello" to "hel", and the result is still Read: a
        // file longer than the limit is no error.
        EXPECT_EQ(files::ReadRegularFile(dir_ + "/" + c.name, 3, &out, &what), c.result) << c.name;
        EXPECT_EQ(what, c.what) << c.name;
        if (c.result == files::ReadResult::Read) {
            EXPECT_EQ(std::string(out.begin(), out.end()), "hel");
        }
    }
}

TEST(FilesCp932, JapaneseRoundTrip) {
    const std::string utf8 = "ファイルが開けませんでした";
    // Thirteen characters of two bytes each. Several trail bytes are also ASCII codes, such as
    // 0x40 ('@') in the second pair, so a decoder that does not consume whole pairs would produce
    // stray letters.
    const std::string cp932 =
        "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x82\xc5"
        "\x82\xb5\x82\xbd";
    // Starts false so that the check below proves the conversion sets it on success.
    bool ok = false;
    EXPECT_EQ(files::Utf8ToCp932(utf8, &ok), cp932);
    EXPECT_TRUE(ok);
    EXPECT_EQ(files::Cp932ToUtf8(cp932), utf8);

    const std::string mixed = "Mission 01: 敵基地を破壊せよ！ ｱｲｳ";
    const std::string back = files::Cp932ToUtf8(files::Utf8ToCp932(mixed, &ok));
    EXPECT_TRUE(ok);
    EXPECT_EQ(back, mixed);
    // Half-width katakana is one byte.
    EXPECT_EQ(files::Utf8ToCp932("ｱ"), "\xB1");
    EXPECT_EQ(files::Cp932ToUtf8("\xB1"), "ｱ");
    EXPECT_EQ(files::Cp932ToUtf8("plain ASCII"), "plain ASCII");
    EXPECT_EQ(files::Cp932ToUtf8(""), "");
    EXPECT_EQ(files::Utf8ToCp932(""), "");
}

TEST(FilesCp932, StopsAtNul) {
    EXPECT_EQ(files::Cp932ToUtf8(std::string("AB\0CD", 5)), "AB");
    EXPECT_EQ(files::Cp932ToUtf8(std::string("\0CD", 3)), "");
    // A fixed-size record field: text, NUL, then leftover bytes.
    std::string field(16, '\0');
    field.replace(0, 4, "\x93\x47\x8a\xee");  // 敵基
    // An invalid byte behind the NUL must have no effect; decoding all 16 bytes would add a
    // replacement character for it.
    field[10] = '\xff';
    EXPECT_EQ(files::Cp932ToUtf8(field), "敵基");
}

TEST(FilesCp932, InvalidBytesAreReplacedAndSkipped) {
    const std::string fffd = "\xEF\xBF\xBD";
    // A lead byte followed by a byte that cannot trail it.
    EXPECT_EQ(files::Cp932ToUtf8("\x81\x20" "A"), fffd + " A");
    // A lead byte at the very end.
    EXPECT_EQ(files::Cp932ToUtf8("A\x82"), "A" + fffd);
    // Bytes that are never valid.
    const std::string junk = files::Cp932ToUtf8("x\xFF\xFFy");
    EXPECT_EQ(junk, "x" + fffd + fffd + "y");
    // Every byte string terminates (no endless loop) and yields valid UTF-8 length bounds.
    std::string all;
    // Starts at 1 because a zero byte would end the conversion at once.
    for (int b = 1; b < 256; ++b) all.push_back(char(b));
    const std::string out = files::Cp932ToUtf8(all + all);
    // Stopping at the first byte above ASCII would give only 127 bytes, so more than 200 shows
    // that the conversion went on past it.
    EXPECT_GT(out.size(), 200u);
}

TEST(FilesCp932, UnmappableUtf8BecomesQuestionMark) {
    bool ok = true;
    // The four bytes of one valid character give a single question mark. The literal is split
    // because 'B' would otherwise be read as another hex digit of the escape.
    EXPECT_EQ(files::Utf8ToCp932("A\xF0\x9F\x98\x80" "B", &ok), "A?B");  // emoji
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(files::Utf8ToCp932("caf\xC3\xA9", &ok), "caf?");  // é is not in CP932
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(files::Utf8ToCp932("a\xFF" "b", &ok), "a?b");  // not UTF-8 at all
    EXPECT_FALSE(ok);
    ok = true;
    // Incomplete sequences are counted by byte, unlike whole characters: the two bytes left of a
    // three-byte character give two question marks.
    EXPECT_EQ(files::Utf8ToCp932("a\xE3\x83", &ok), "a??");  // cut short at the end
    EXPECT_FALSE(ok);
    // Reset to false to show that success writes true, rather than leaving the flag alone.
    ok = false;
    EXPECT_EQ(files::Utf8ToCp932("ok", &ok), "ok");
    EXPECT_TRUE(ok);
    EXPECT_EQ(files::Utf8ToCp932("x\xC3\xA9y"), "x?y");  // ok is optional
}

}  // namespace
