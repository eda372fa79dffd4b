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
#include <dirent.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "autopilot.h"
#include "battle/state_hash.h"
#include "core/main_loop.h"
#include "files.h"
#include "net.h"
#include "network/network_records.h"
#include "platform/null/null_backend.h"
#include "sys.h"

namespace {

void Usage() {
    std::fprintf(stderr, "usage: tirvane-headless [--data DIR] [--frames N] [--keys FILE] [--every K] [--autopilot] "
                 "[--end-margin M] [--net-server FILE | --net-client FILE] [--realtime] [--stop-lockstep L] [--lobby-rate R] [--start-together DIR N]\n");
}

bool ParseCount(const char* s, unsigned long* out) {
    char* end = nullptr;
    *out = std::strtoul(s, &end, 10);
    return s[0] != '\0' && *end == '\0' && s[0] != '-';
}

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
    std::string netServerFile, netClientFile;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--autopilot") {
            pilot = true;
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
    nullsys::SetFrameHook([&](uint32_t frame) {
        if (ended) return;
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
        if (stopLockstep != 0 && stopAt == frames && pTempMainSystemST && pTempMainSystemST->GameMode == 10 &&
            pTempMainSystemST->NetWork_TirvaneST.NetworkState == 10000 &&
            pTempMainSystemST->NetWork_TirvaneST.LockstepFrame >= stopLockstep && frame < frames)
            stopAt = frame;
        if (every != 0 && frame % every == 0 && frame < stopAt) PrintLine(frame);
        if (frame >= stopAt) {
            PrintLine(frame);
            ended = true;
            sys::PostQuitMessage(0);
        }
    });
    const int rc = WinMain();
    if (!ended) {
        // The game quit by itself (Escape in the script, or a failed start-up).
        std::fprintf(stderr, "tirvane-headless: the game ended after %u of %lu frames (exit code %d)\n",
                     nullsys::FrameCount(), frames, rc);
        if (rc == 0) PrintLine(nullsys::FrameCount());
    }
    return rc;
}
