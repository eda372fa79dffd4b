// files seam: data files relative to the data root with a case-insensitive fallback, atomic
// writes, and CP932 ⇄ UTF-8 through glibc's iconv.
#include "files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace files {

namespace {

// Only A to Z fold, whatever the locale; the bytes of multi-byte characters pass through unchanged
// and must match exactly.
inline char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The loop ends at a's terminator, so the size test at the end rejects a longer b: "Map" against
// "MAPS" stops at i = 3, and 3 is not 4.
bool EqualsNoCase(const char* a, const std::string& b) {
    size_t i = 0;
    for (; a[i] != 0; ++i) {
        if (i >= b.size() || FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return i == b.size();
}

// stat follows symbolic links, so a link whose target is gone counts as absent.
bool PathExists(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& p) {
    struct stat st;
    return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty dir stands for the current directory and adds no slash, so a relative path stays
// relative.
std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The entry of dir whose name equals name case-insensitively (ASCII folding). Of several,
// the smallest by byte order, so that the answer does not depend on the directory's order.
bool FindNoCase(const std::string& dir, const std::string& name, std::string* found) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool any = false;
    while (struct dirent* e = ::readdir(d)) {
        if (!EqualsNoCase(e->d_name, name)) continue;
        // With both "DATA" and "Data" present, "DATA" wins because 'A' sorts before 'a'. *found is
        // compared only once any is set, so its earlier content does not matter.
        if (!any || std::strcmp(e->d_name, found->c_str()) < 0) {
            *found = e->d_name;
            any = true;
        }
    }
    ::closedir(d);
    return any;
}

}  // namespace

// Returns the path in its on-disk spelling, or an empty string when some component has no match.
// With datafile/map.txt on disk, "DataFile\Map.txt" becomes "datafile/map.txt".
std::string Resolve(const std::string& path) {
    if (path.empty()) return std::string();
    // The exact spelling wins over any case variant and spares the directory scans.
    if (PathExists(path)) return path;

    // Walk the components; names written with backslashes (the original's Windows paths)
    // are split there too.
    std::string p = path;
    for (char& c : p)
        if (c == '\\') c = '/';
    std::string cur;
    size_t i = 0;
    if (p[0] == '/') {
        cur = "/";
        i = 1;
    }
    // i may equal the size: after "a/" one more pass sees an empty last component and leaves
    // through the break.
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string::npos) j = p.size();
        const std::string comp = p.substr(i, j - i);
        const bool last = (j >= p.size());
        i = j + 1;
        if (comp.empty()) {
            if (last) break;
            continue;
        }
        std::string next = Join(cur, comp);
        // Dot components are taken without a lookup, so their existence is tested only by the
        // checks further down.
        if (comp == "." || comp == ".." || PathExists(next)) {
            cur = next;
        } else {
            std::string found;
            if (!FindNoCase(cur, comp, &found)) return std::string();
            cur = Join(cur, found);
        }
        if (!last && !IsDirectory(cur)) return std::string();
        if (last) break;
    }
    // Needed for a path that ends in "." or "..", which the loop accepted untested.
    if (cur.empty() || !PathExists(cur)) return std::string();
    return cur;
}

FILE* Open(const std::string& path, const char* mode) {
    if (!mode) return nullptr;
    // Every mode starting with 'r', "r+" included, needs an existing file and goes through
    // Resolve. Other modes may create the file, so they use the name exactly as given.
    if (mode[0] == 'r') {
        const std::string resolved = Resolve(path);
        if (resolved.empty()) return nullptr;
        return std::fopen(resolved.c_str(), mode);
    }
    return std::fopen(path.c_str(), mode);
}

// *out is replaced only after the whole file was read; on failure it keeps its old content.
bool ReadAll(const std::string& path, std::vector<uint8_t>* out) {
    if (!out) return false;
    FILE* f = Open(path, "rb");
    if (!f) return false;
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    bool ok = true;
    for (;;) {
        const size_t n = std::fread(buf, 1, sizeof buf, f);
        data.insert(data.end(), buf, buf + n);
        // A short count means end of file or an error, and ferror tells which. A file of exactly
        // 65536 bytes takes a second read that returns 0.
        if (n < sizeof buf) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok) return false;
    *out = std::move(data);
    return true;
}

// Writes the content to path + ".tmp" and renames that over path, so a reader finds either the old
// file or the complete new one. The temporary lies in the same directory because rename cannot
// cross file systems. The path is used as given, without Resolve.
bool WriteAtomic(const std::string& path, const void* data, size_t size, std::string* failedStep) {
    auto fail = [failedStep](const std::string& step, const std::string& file, int err) {
        if (failedStep) *failedStep = step + " " + file + ": " + std::strerror(err);
        return false;
    };
    // Null data is accepted with size 0 and makes an empty file.
    if (path.empty() || (size > 0 && !data)) return fail("naming", "the file", EINVAL);
    const std::string tmp = path + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("creating", tmp, errno);
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t left = size;
    // step stays null while everything succeeds. The first failure sets it together with err,
    // because the later close and unlink can overwrite errno.
    const char* step = nullptr;
    int err = 0;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            step = "writing";
            err = errno;
            break;
        }
        // write may take fewer bytes than asked, so the loop goes on with the rest.
        p += n;
        left -= size_t(n);
    }
    // The content must reach the disk before the rename does; otherwise a power loss could leave
    // the new name on an empty or partial file.
    if (!step && ::fsync(fd) != 0) {
        step = "syncing";
        err = errno;
    }
    // close runs after a failed write too, to release the descriptor, but does not replace the
    // earlier error.
    if (::close(fd) != 0 && !step) {
        step = "closing";
        err = errno;
    }
    std::string target = tmp;
    if (!step && ::rename(tmp.c_str(), path.c_str()) != 0) {
        step = "renaming";
        err = errno;
        target = tmp + " onto " + path;
    }
    if (step) {
        ::unlink(tmp.c_str());
        return fail(step, target, err);
    }
    // Make the rename itself durable (best effort).
    const size_t slash = path.rfind('/');
    // "a.txt" gives ".", "/a.txt" gives "/", and "save/a.txt" gives "save".
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace {

const char* KindOf(mode_t m) {
    if (S_ISDIR(m)) return "a directory, not a file";
    if (S_ISFIFO(m)) return "a named pipe, not a file";
    if (S_ISSOCK(m)) return "a socket, not a file";
    if (S_ISCHR(m) || S_ISBLK(m)) return "a device, not a file";
    return "not a regular file";
}

}  // namespace

// Reads at most max bytes; a longer file yields its first max bytes and still counts as Read. *out
// changes only on Read, and *what only on the other results.
ReadResult ReadRegularFile(const std::string& path, size_t max, std::vector<uint8_t>* out,
                           std::string* what) {
    auto say = [what](ReadResult r, const std::string& w) {
        if (what) *what = w;
        return r;
    };
    const std::string resolved = Resolve(path);
    if (resolved.empty()) return say(ReadResult::NoFile, "no such file");
    struct stat st;
    // Looks before opening, since merely opening a device can have effects. A symbolic link passes
    // here and is judged by its target after the open.
    if (::lstat(resolved.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return say(ReadResult::NotAFile, KindOf(st.st_mode));
    // O_NONBLOCK keeps the open of a named pipe without a writer from waiting; O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return say(ReadResult::Unreadable, std::string("cannot be opened: ") + std::strerror(errno));
    // fstat describes what was actually opened, which covers link targets and a file exchanged
    // since the lstat.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const ReadResult r = say(ReadResult::NotAFile, KindOf(st.st_mode));
        ::close(fd);
        return r;
    }
    std::vector<uint8_t> data;
    uint8_t buf[4096];
    while (data.size() < max) {
        // With max 5000 the first request is for 4096 bytes and the second for at most 904.
        const size_t want = std::min(sizeof buf, max - data.size());
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return say(ReadResult::Unreadable, std::string("cannot be read: ") + std::strerror(err));
        }
        if (n == 0) break;
        data.insert(data.end(), buf, buf + n);
    }
    ::close(fd);
    if (out) *out = std::move(data);
    return ReadResult::Read;
}

// The working directory comes first, then ../data and data beside the executable: for build/bin
// that is build/bin/../data before build/bin/data. Returns an empty string when none holds a
// DataFile directory.
std::string LocateDataRoot(const std::string& workingDir, const std::string& exeDir) {
    auto holds = [](const std::string& dir) { return IsDirectory(Join(dir, "DataFile")); };
    if (!workingDir.empty() && holds(workingDir)) return workingDir;
    if (exeDir.empty()) return std::string();
    for (const char* rel : {"../data", "data"}) {
        const std::string d = Join(exeDir, rel);
        if (holds(d)) return d;
    }
    return std::string();
}

// Changes the working directory of the whole process, so relative paths used afterwards count from
// the data root.
bool EnterDataRoot(std::string* message) {
    char cwd[4096];
    const std::string workingDir = ::getcwd(cwd, sizeof cwd) ? cwd : ".";
    std::string exeDir;
    char exe[4096];
    // readlink writes no terminator, hence the byte held back for it. If it fails, exeDir stays
    // empty and only the working directory is tried.
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) {
        exe[n] = '\0';
        exeDir = exe;
        const size_t slash = exeDir.rfind('/');
        // "/opt/bin/game" gives "/opt/bin"; for "/game" the single slash is kept, giving "/".
        exeDir = slash == std::string::npos ? "." : exeDir.substr(0, slash == 0 ? 1 : slash);
    }
    const std::string root = LocateDataRoot(workingDir, exeDir);
    if (root.empty() || (root != workingDir && ::chdir(root.c_str()) != 0)) {
        if (message) {
            *message = "no data tree: " + workingDir + " holds no DataFile directory";
            if (!exeDir.empty())
                *message += ", nor do " + Join(exeDir, "../data") + " and " + Join(exeDir, "data");
            *message += "; start the game in its data directory (the build generates it as build/data)";
        }
        return false;
    }
    return true;
}

// True for directories as well, and for names that differ only in ASCII case.
bool Exists(const std::string& path) { return !Resolve(path).empty(); }

// Creates each prefix in turn: "a/b/c" makes "a", "a/b", then "a/b/c". Names are taken exactly,
// without the case fallback.
bool MakeDirs(const std::string& path) {
    if (path.empty()) return false;
    std::string cur;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        cur = path.substr(0, j);
        i = j + 1;
        // An absolute path yields an empty first prefix, which mkdir would refuse.
        if (cur.empty() || cur == "." || cur == "..") continue;
        if (cur.back() == '/') continue;  // doubled slash
        if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also what mkdir reports when a plain file holds the name, so the result is decided
    // here.
    return IsDirectory(path);
}

// ---------------------------------------------------------------------------------------------
// Code pages.

namespace {

// One conversion descriptor per direction and thread, reset before each use.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) ::iconv_close(cd_);
    }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    // The call with null buffers returns the descriptor to its initial state, so a string that
    // ended midway cannot affect the next.
    iconv_t get() {
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

private:
    iconv_t cd_;
};

// Length of the UTF-8 sequence starting at s (1 when it is not a well-formed lead and
// continuation sequence, so that a skip always moves on).
size_t Utf8SequenceLength(const unsigned char* s, size_t left) {
    // C0, C1 and everything above F4 never start valid UTF-8, so they keep length 1.
    size_t n = 1;
    if (s[0] >= 0xC2 && s[0] <= 0xDF) n = 2;
    else if (s[0] >= 0xE0 && s[0] <= 0xEF) n = 3;
    else if (s[0] >= 0xF0 && s[0] <= 0xF4) n = 4;
    if (n > left) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((s[k] & 0xC0) != 0x80) return 1;
    return n;
}

// Runs the conversion of [in, in + len), calling onBad(&in, &left, &out) for an undecodable
// or unmappable sequence; onBad must consume at least one input byte.
template <typename OnBad>
std::string Convert(iconv_t cd, const char* in, size_t len, OnBad onBad) {
    std::string out;
    char* src = const_cast<char*>(in);
    size_t left = len;
    char buf[1024];
    while (left > 0) {
        char* dst = buf;
        size_t room = sizeof buf;
        const size_t r = ::iconv(cd, &src, &left, &dst, &room);
        // iconv has advanced src and dst even when it fails, so the text before a bad sequence is
        // stored before onBad appends its replacement.
        out.append(buf, size_t(dst - buf));
        if (r != size_t(-1)) continue;
        if (errno == E2BIG) continue;  // buffer full: flush and go on
        // EILSEQ (bad or unmappable sequence) or EINVAL (incomplete at the end).
        const char* before = src;
        onBad(&src, &left, &out);
        if (src == before) {  // never loop forever
            ++src;
            --left;
        }
    }
    // A null input makes iconv write out whatever it still holds to end the text in its initial
    // state.
    char* dst = buf;
    size_t room = sizeof buf;
    ::iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buf, size_t(dst - buf));
    return out;
}

}  // namespace

std::string Cp932ToUtf8(const std::string& cp932) {
    // Stops at the first NUL, so a zero-padded field converts without its padding.
    const size_t len = ::strnlen(cp932.data(), cp932.size());
    if (len == 0) return std::string();
    thread_local Converter conv("UTF-8", "CP932");
    // Without a converter the bytes are returned as they came.
    if (!conv.ok()) return cp932.substr(0, len);
    return Convert(conv.get(), cp932.data(), len, [](char** src, size_t* left, std::string* out) {
        out->append("\xEF\xBF\xBD");  // U+FFFD
        ++*src;
        --*left;
    });
}

// *ok becomes false when a character was replaced or no converter exists; the returned text is
// still usable in the first case. Unlike Cp932ToUtf8, it does not stop at a NUL.
std::string Utf8ToCp932(const std::string& utf8, bool* ok) {
    if (ok) *ok = true;
    if (utf8.empty()) return std::string();
    thread_local Converter conv("CP932", "UTF-8");
    if (!conv.ok()) {
        if (ok) *ok = false;
        return utf8;
    }
    bool replaced = false;
    std::string out = Convert(conv.get(), utf8.data(), utf8.size(),
                              [&replaced](char** src, size_t* left, std::string* o) {
                                  // Skips the whole character, so a four-byte one without a CP932
                                  // form gives one '?'; byte by byte, its continuation bytes would
                                  // each add another.
                                  const size_t n = Utf8SequenceLength(
                                      reinterpret_cast<const unsigned char*>(*src), *left);
                                  o->push_back('?');
                                  *src += n;
                                  *left -= n;
                                  replaced = true;
                              });
    if (ok && replaced) *ok = false;
    return out;
}

}  // namespace files
