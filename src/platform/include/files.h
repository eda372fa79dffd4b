// files seam: data files opened relative to the data root (the working directory), with a
// case-insensitive fallback for names whose case differs from the file on disk, and the
// CP932 (Shift-JIS) text the data files, saves and the wire carry.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace files {

// Path of an existing file for a relative path: the path itself, else the first entry whose
// name matches case-insensitively, directory by directory. Empty when there is none.
std::string Resolve(const std::string& path);
// fopen through Resolve for reading; for writing, the path as given. Null on failure.
FILE* Open(const std::string& path, const char* mode);
// Whole file into *out; false when it cannot be opened or read.
bool ReadAll(const std::string& path, std::vector<uint8_t>* out);
// Writes through a temporary file and a rename, so a failed write keeps the previous file.
// On failure *failedStep (when given) names the step and the system's reason, for example
// "writing DataFile/SaveData00.dat.tmp: No space left on device".
bool WriteAtomic(const std::string& path, const void* data, size_t size,
                 std::string* failedStep = nullptr);

// What ReadRegularFile found.
enum class ReadResult { Read, NoFile, NotAFile, Unreadable };
// Reads at most `max` bytes of a regular file. The file is opened without blocking and
// checked before it is read, so a named pipe or a device never holds the game up. Unless
// Read, *what says what the path is or what failed ("a directory", "a named pipe", ...).
ReadResult ReadRegularFile(const std::string& path, size_t max, std::vector<uint8_t>* out,
                           std::string* what);

// The data tree the game runs in: the working directory when it holds "DataFile", else the
// tree the build generated beside the executable (<exeDir>/../data, then <exeDir>/data).
// Empty when none of them does.
std::string LocateDataRoot(const std::string& workingDir, const std::string& exeDir);
// Makes the located data tree the working directory. False with *message set (naming the
// directories looked at) when there is none.
bool EnterDataRoot(std::string* message);
bool Exists(const std::string& path);
bool MakeDirs(const std::string& path);

// CP932 bytes to UTF-8; undecodable bytes become U+FFFD. Stops at a NUL.
std::string Cp932ToUtf8(const std::string& cp932);
// UTF-8 to CP932; characters CP932 lacks become '?'. *ok is false when any was replaced.
std::string Utf8ToCp932(const std::string& utf8, bool* ok = nullptr);

// CP932 byte classes: the lead byte of a two-byte character (0x81..0x9F, 0xE0..0xFC) and the
// trail bytes that may follow it (0x40..0x7E, 0x80..0xFC).
inline bool IsCp932Lead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool IsCp932Trail(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

}  // namespace files
