// Runs the real main loop on the headless backend: a fake clock that advances only when the
// game sleeps, a recording graphics device, silent sound and a key script.
//   tirvane-headless [--data DIR] [--frames N] [--keys FILE] [--every K] [--autopilot]
//                    [--end-margin M] [--net-server FILE | --net-client FILE] [--realtime]
//                    [--stop-lockstep L] [--lobby-rate R] [--start-together DIR N]
// Prints "frame=F MainFlag=M GameMode=G PhaseNo=P hash=H" every K frames (when asked) and
// once at the end, then exits 0. --autopilot lets a test pilot fly the player's plane in the
// battle through key presses (autopilot.h); AUTOPILOT_TRACE=1 prints what it sees.
// --end-margin stops the run M frames after the battle is first seen over (PhaseNo 30000 or
// more), before N frames if that comes sooner.
// --net-server FILE hosts network play on 127.0.0.1 with a port the system picks and writes
// that port to FILE; --net-client FILE joins the server on 127.0.0.1 at the port in FILE (the
// key script still walks the screens). --realtime paces the frames at 60 a second of real
// time, so that two runs can meet on the wire. In network mode each line also carries the
// network state and the lockstep frame, and with --realtime the milliseconds since the start
// ("ms="), from which the lockstep frames a second are read. --stop-lockstep L ends the run
// (like the frame count) once the battle's lockstep frame has reached L. --lobby-rate R paces
// the frames before the battle at R a second instead of 60 (the battle stays at 60). A client
// waits on the login screen until the port file has something in it. --start-together DIR N
// holds the first frame until N runs have reached theirs (each leaves a file in DIR), so that
// the paced frames of runs that took different times to load start at the same moment.
// --gl runs the same loop, on the same clock, key script, joystick and silent sound, with the
// real OpenGL device and text under SDL's offscreen video driver (the runner starts its
// OpenGL build, tirvane-headless-gl, beside it); the state lines are those of the headless
// run of the same keys. --shots DIR --shot-frames LIST then saves the frames in LIST
// ("1,5,1000-1100/20": numbers, and ranges with an optional step) as DIR/FRAME.png, FRAME
// six digits; with --draw-only-shots the device draws only the saved frames and the two
// before each (every other frame still takes its states, textures and render-target
// drawing), which makes a long run about as quick as a headless one.
// --memory prints the process's resident memory on stderr as "memory: ..." lines: at each
// change of screen (MainFlag), at the first battle frame (with the heap's bytes in use and
// free, and the resident memory of the largest mappings: libraries, heap, anonymous), and the
// peak over each battle's frames when it ends or the run stops.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <string>
#include <set>
#include <thread>
#include <vector>

#include "autopilot.h"
#include "battle/state_hash.h"
#include "game/main_loop.h"
#include "game/screen_states.h"
#include "files.h"
#include "net.h"
#include "records/network_records.h"
#include "platform/null/null_backend.h"
#include "sys.h"
#ifdef TIRVANE_RUNNER_GL
#include "platform/runner/gl_runner.h"
#endif

namespace {

void Usage() {
    std::fprintf(stderr, "usage: tirvane-headless [--data DIR] [--frames N] [--keys FILE] [--every K] [--autopilot] "
                 "[--end-margin M] [--net-server FILE | --net-client FILE] [--realtime] [--stop-lockstep L] [--lobby-rate R] [--start-together DIR N] "
                 "[--gl [--shots DIR --shot-frames LIST [--draw-only-shots]]] [--memory]\n");
}

bool ParseCount(const char* s, unsigned long* out) {
    char* end = nullptr;
    *out = std::strtoul(s, &end, 10);
    return s[0] != '\0' && *end == '\0' && s[0] != '-';
}

// A frame list: "N", "A-B" and "A-B/STEP" items separated by commas. False on a malformed one.
bool ParseFrameList(const std::string& text, std::set<uint32_t>* out) {
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find(',', pos);
        if (end == std::string::npos) end = text.size();
        const std::string item = text.substr(pos, end - pos);
        unsigned long a = 0, b = 0, step = 1;
        const size_t dash = item.find('-'), slash = item.find('/');
        if (dash == std::string::npos) {
            if (slash != std::string::npos || !ParseCount(item.c_str(), &a)) return false;
            b = a;
        } else {
            const std::string to = item.substr(dash + 1, slash == std::string::npos ? std::string::npos : slash - dash - 1);
            if (!ParseCount(item.substr(0, dash).c_str(), &a) || !ParseCount(to.c_str(), &b)) return false;
            if (slash != std::string::npos && (!ParseCount(item.c_str() + slash + 1, &step) || step == 0)) return false;
        }
        if (a == 0 || b < a || b > 0xFFFFFFFFul) return false;
        for (unsigned long f = a; f <= b; f += step) out->insert(static_cast<uint32_t>(f));
        pos = end + 1;
    }
    return !out->empty();
}

#ifndef TIRVANE_RUNNER_GL
// Starts the runner's OpenGL build, beside this one, with the same options but --gl.
int ExecGlRunner(int argc, char** argv) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::fprintf(stderr, "tirvane-headless: cannot find where the runner lies\n");
        return 2;
    }
    self[n] = '\0';
    std::string path(self);
    path = path.substr(0, path.rfind('/') + 1) + "tirvane-headless-gl";
    std::vector<char*> args{const_cast<char*>(path.c_str())};
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gl") != 0) args.push_back(argv[i]);
    args.push_back(nullptr);
    std::fflush(stdout);
    execv(path.c_str(), args.data());
    std::fprintf(stderr, "tirvane-headless: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 2;
}
#endif
// Resident memory of this process and its high-water mark, in megabytes (0 when unknown).
struct Resident {
    double rss = 0.0, hwm = 0.0;
};
Resident ReadResident() {
    Resident r;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        double kb = 0.0;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "VmRSS: %lf kB", &kb) == 1) r.rss = kb / 1024.0;
            if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1) r.hwm = kb / 1024.0;
        }
        std::fclose(f);
    }
    return r;
}

// Prints the resident memory of the process's mappings, grouped by what they map (a file, the
// heap, anonymous memory, a thread's stack), the largest first.
void PrintMappings() {
    FILE* f = std::fopen("/proc/self/smaps", "r");
    if (!f) return;
    std::vector<std::pair<std::string, double>> groups;
    std::string name;
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        const size_t first = std::strcspn(line, " \n");
        double kb = 0.0;
        if (first > 0 && line[first - 1] != ':') {  // a mapping's first line: its range, ..., its path
            char path[4096] = "";
            std::sscanf(line, "%*s %*s %*s %*s %*s %4095s", path);
            name = path[0] ? path : "[anonymous]";
        } else if (std::sscanf(line, "Rss: %lf kB", &kb) == 1) {
            auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == name; });
            if (it == groups.end()) groups.emplace_back(name, kb / 1024.0);
            else it->second += kb / 1024.0;
        }
    }
    std::fclose(f);
    std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (size_t i = 0; i < groups.size() && i < 15; ++i)
        std::fprintf(stderr, "memory:   %.1f MB %s\n", groups[i].second, groups[i].first.c_str());
}

// What --memory follows: the screen last seen and the battle's peak.
struct MemoryWatch {
    int flag = -1;
    bool inBattle = false;
    uint32_t battleFrames = 0;
    double peak = 0.0;
    int battles = 0;

    void EndBattle(uint32_t frame) {
        if (!inBattle) return;
        std::fprintf(stderr, "memory: battle %d peak rss=%.1f MB over %u frames (to frame %u)\n", battles, peak,
                     battleFrames, frame);
        inBattle = false;
    }
    void Frame(uint32_t frame) {
        const MainSystem* p = pTempMainSystemST;
        const int now = p ? p->MainFlag : -1;
        const Resident r = ReadResident();
        if (now != flag) {
            std::fprintf(stderr, "memory: frame %u MainFlag=%d rss=%.1f MB hwm=%.1f MB\n", frame, now, r.rss, r.hwm);
            if (flag == MainFlag_Battle) EndBattle(frame);
            flag = now;
            if (now == MainFlag_Battle) {
                inBattle = true;
                battleFrames = 0;
                peak = 0.0;
                ++battles;
#if defined(__GLIBC__)
                const struct mallinfo2 m = mallinfo2();
                std::fprintf(stderr, "memory: first battle frame %u rss=%.1f MB heap in use=%.1f MB free=%.1f MB "
                             "mapped=%.1f MB\n", frame, r.rss, double(m.uordblks) / 1048576.0,
                             double(m.fordblks) / 1048576.0, double(m.hblkhd) / 1048576.0);
#else
                std::fprintf(stderr, "memory: first battle frame %u rss=%.1f MB\n", frame, r.rss);
#endif
                PrintMappings();
            }
        }
        if (inBattle) {
            ++battleFrames;
            if (r.rss > peak) peak = r.rss;
        }
    }
};

// The run's start, for the times of --realtime lines; zero when not paced.
std::chrono::steady_clock::time_point RunStart{};

void PrintLine(uint32_t frame) {
    const MainSystem* p = pTempMainSystemST;
    const MainLoopState* s = MainLoop_Current();
    const nowarea* a = s ? s->pareast : nullptr;
    std::printf("frame=%u MainFlag=%d GameMode=%d PhaseNo=%d hash=%016llx", frame,
                p ? p->MainFlag : -1, p ? p->GameMode : -1, a ? a->PhaseNo : -1,
                static_cast<unsigned long long>(Simulation_StateHash(p, a)));
    if (p && p->GameMode == 10)
        std::printf(" NetworkState=%d lockstep=%u", p->NetWork_TirvaneST.NetworkState, p->NetWork_TirvaneST.LockstepFrame);
    if (RunStart != std::chrono::steady_clock::time_point{})
        std::printf(" ms=%lld", static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            std::chrono::steady_clock::now() - RunStart)
                                                            .count()));
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_NUMERIC, "C");
    std::string data = ".";
    std::string keys;
    unsigned long frames = 600, every = 0, endMargin = 0, stopLockstep = 0, lobbyRate = 60, together = 0;
    std::string togetherDir;
    bool stopAfterEnd = false;
    bool pilot = false;
    bool realtime = false;
    bool memory = false;
    std::string netServerFile, netClientFile;
#ifdef TIRVANE_RUNNER_GL
    const bool gl = true;
#else
    bool gl = false;
#endif
    std::string shotDir;
    std::set<uint32_t> shotFrames;
    bool shotList = false, drawOnlyShots = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--autopilot") {
            pilot = true;
        } else if (arg == "--memory") {
            memory = true;
        } else if (arg == "--gl") {
#ifndef TIRVANE_RUNNER_GL
            gl = true;
#endif
        } else if (arg == "--draw-only-shots") {
            drawOnlyShots = true;
        } else if (arg == "--shots" && hasValue) {
            shotDir = argv[++i];
        } else if (arg == "--shot-frames" && hasValue) {
            if (!ParseFrameList(argv[++i], &shotFrames)) { Usage(); return 2; }
            shotList = true;
        } else if (arg == "--realtime") {
            realtime = true;
        } else if (arg == "--net-server" && hasValue) {
            netServerFile = argv[++i];
        } else if (arg == "--net-client" && hasValue) {
            netClientFile = argv[++i];
        } else if (arg == "--data" && hasValue) {
            data = argv[++i];
        } else if (arg == "--keys" && hasValue) {
            keys = argv[++i];
        } else if (arg == "--frames" && hasValue) {
            if (!ParseCount(argv[++i], &frames) || frames == 0) { Usage(); return 2; }
        } else if (arg == "--end-margin" && hasValue) {
            if (!ParseCount(argv[++i], &endMargin)) { Usage(); return 2; }
            stopAfterEnd = true;
        } else if (arg == "--stop-lockstep" && hasValue) {
            if (!ParseCount(argv[++i], &stopLockstep) || stopLockstep == 0) { Usage(); return 2; }
        } else if (arg == "--start-together" && i + 2 < argc) {
            togetherDir = argv[++i];
            if (!ParseCount(argv[++i], &together) || together == 0) { Usage(); return 2; }
        } else if (arg == "--lobby-rate" && hasValue) {
            if (!ParseCount(argv[++i], &lobbyRate) || lobbyRate == 0) { Usage(); return 2; }
        } else if (arg == "--every" && hasValue) {
            if (!ParseCount(argv[++i], &every)) { Usage(); return 2; }
        } else {
            Usage();
            return 2;
        }
    }
    if (shotDir.empty() != !shotList || (!shotDir.empty() && !gl) || (drawOnlyShots && shotDir.empty())) {
        std::fprintf(stderr, "tirvane-headless: --shots DIR and --shot-frames LIST go together, with --gl "
                     "(and --draw-only-shots with them)\n");
        return 2;
    }
#ifndef TIRVANE_RUNNER_GL
    if (gl) return ExecGlRunner(argc, argv);
#else
    glrunner::UseOffscreenDriver();
#endif
    if (!keys.empty()) {
        std::vector<uint8_t> text;
        // The key file is named relative to where the runner was started, or absolute.
        if (!files::ReadAll(keys, &text)) {
            std::fprintf(stderr, "tirvane-headless: cannot read the key file %s\n", keys.c_str());
            return 2;
        }
        std::string error;
        if (!nullsys::LoadScript(std::string(text.begin(), text.end()), &error)) {
            std::fprintf(stderr, "tirvane-headless: %s\n", error.c_str());
            return 2;
        }
    }
    // The frames' folder is named relative to where the runner was started.
    if (!shotDir.empty() && shotDir[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) shotDir = std::string(cwd) + "/" + shotDir;
    }
    if (!shotDir.empty() && mkdir(shotDir.c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "tirvane-headless: cannot make the frames' folder %s\n", shotDir.c_str());
        return 2;
    }
    if (chdir(data.c_str()) != 0) {
        std::fprintf(stderr, "tirvane-headless: cannot enter the data directory %s\n", data.c_str());
        return 2;
    }
    // The port file is named relative to where the runner was started.
    auto absolute = [](std::string f) {
        if (f.empty() || f[0] == '/') return f;
        char cwd[4096];
        return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + f : f;
    };
    netServerFile = absolute(netServerFile);
    netClientFile = absolute(netClientFile);
    togetherDir = absolute(togetherDir);
    bool ended = false;
    bool netFieldsSet = false, portWritten = false;
    auto lastFrame = std::chrono::steady_clock::now();
    if (realtime) RunStart = lastFrame;
    const char* traceEnv = std::getenv("AUTOPILOT_TRACE");
    const bool trace = traceEnv && traceEnv[0] == '1';
    unsigned long stopAt = frames;
    MemoryWatch watch;
#ifdef TIRVANE_RUNNER_GL
    // Frame f is drawn when a frame to save is f, f + 1 or f + 2.
    auto drawn = [&](uint32_t f) {
        if (!drawOnlyShots) return true;
        auto it = shotFrames.lower_bound(f);
        return it != shotFrames.end() && *it <= f + 2;
    };
    glrunner::SetDrawing(drawn(1));
#endif
    nullsys::SetFrameHook([&](uint32_t frame) {
        if (ended) return;
        if (memory) watch.Frame(frame);
        if (pilot) autopilot::Step(frame, trace);
        if (together != 0) {
            const std::string mine = togetherDir + "/" + std::to_string(getpid());
            files::WriteAtomic(mine, "1", 1);
            for (int wait = 0; wait < 12000; ++wait) {  // two minutes at most
                unsigned long n = 0;
                if (DIR* d = opendir(togetherDir.c_str())) {
                    while (dirent* e = readdir(d)) n += std::strchr(e->d_name, '.') == nullptr;  // not a .tmp
                    closedir(d);
                }
                if (n >= together) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            together = 0;
            lastFrame = std::chrono::steady_clock::now();
            if (realtime) RunStart = lastFrame;
        }
        if (realtime) {
            const bool battle = pTempMainSystemST && pTempMainSystemST->GameMode == 10 &&
                                pTempMainSystemST->NetWork_TirvaneST.NetworkState >= 9998;
            lastFrame += std::chrono::microseconds(battle ? 16667 : 1000000 / lobbyRate);
            std::this_thread::sleep_until(lastFrame);
        }
        if ((!netServerFile.empty() || !netClientFile.empty()) && pTempMainSystemST &&
            pTempMainSystemST->GameMode == 10) {
            NetWork_Tirvane& n = pTempMainSystemST->NetWork_TirvaneST;
            if (!netFieldsSet && n.NetworkState == 10) {
                std::string port = "0";
                if (!netClientFile.empty()) {
                    std::vector<uint8_t> text;
                    if (files::ReadAll(netClientFile, &text)) port.assign(text.begin(), text.end());
                    while (!port.empty() && (port.back() == '\n' || port.back() == ' ')) port.pop_back();
                    // The server may not listen yet: the client waits on the login screen (for
                    // at most a minute) until it does; with --realtime its frames then catch up.
                    for (int wait = 0; port.empty() && wait < 6000; ++wait) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        if (files::ReadAll(netClientFile, &text)) port.assign(text.begin(), text.end());
                        while (!port.empty() && (port.back() == '\n' || port.back() == ' ')) port.pop_back();
                    }
                    if (port.empty()) port = "0";
                }
                std::memset(n.CNW_NetWorkST.PortText, 0, sizeof n.CNW_NetWorkST.PortText);
                std::memcpy(n.CNW_NetWorkST.PortText, port.data(), std::min(port.size(), sizeof n.CNW_NetWorkST.PortText - 1));
                std::memset(n.CNW_NetWorkST.ServerAddress, 0, sizeof n.CNW_NetWorkST.ServerAddress);
                std::memcpy(n.CNW_NetWorkST.ServerAddress, "127.0.0.1", 9);
                n.CNW_NetWorkST.BindLoopbackOnly = 1;
                netFieldsSet = netClientFile.empty() || port != "0";
            }
            if (!netServerFile.empty() && !portWritten && n.NetworkRole == Role_Server) {
                const std::string port = std::to_string(net::LocalPort(n.CNW_NetWorkST.MainSocket)) + "\n";
                files::WriteAtomic(netServerFile, port.data(), port.size());
                portWritten = true;
            }
        }
        if (stopAfterEnd && stopAt == frames) {
            const MainLoopState* s = MainLoop_Current();
            if (s && s->pareast && s->pareast->PhaseNo >= 30000 && frame + endMargin < frames)
                stopAt = frame + endMargin;
        }
#ifdef TIRVANE_RUNNER_GL
        if (shotFrames.count(frame)) {
            char name[32];
            std::snprintf(name, sizeof name, "/%06u.png", frame);
            if (!glrunner::SaveFrame(shotDir + name))
                std::fprintf(stderr, "tirvane-headless: frame %u could not be saved in %s\n", frame, shotDir.c_str());
        }
        glrunner::SetDrawing(drawn(frame + 1));
#endif
        if (stopLockstep != 0 && stopAt == frames && pTempMainSystemST && pTempMainSystemST->GameMode == 10 &&
            pTempMainSystemST->NetWork_TirvaneST.NetworkState == 10000 &&
            pTempMainSystemST->NetWork_TirvaneST.LockstepFrame >= stopLockstep && frame < frames)
            stopAt = frame;
        if (every != 0 && frame % every == 0 && frame < stopAt) PrintLine(frame);
        if (frame >= stopAt) {
            if (memory) watch.EndBattle(frame);
            PrintLine(frame);
            ended = true;
            sys::PostQuitMessage(0);
        }
    });
    const int rc = WinMain();
#ifdef TIRVANE_RUNNER_GL
    glrunner::Shutdown();
#endif
    if (!ended) {
        // The game quit by itself (Escape in the script, or a failed start-up).
        std::fprintf(stderr, "tirvane-headless: the game ended after %u of %lu frames (exit code %d)\n",
                     nullsys::FrameCount(), frames, rc);
        if (rc == 0) PrintLine(nullsys::FrameCount());
    }
    return rc;
}
