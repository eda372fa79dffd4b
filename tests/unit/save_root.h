// A temporary data root for the save slots: DataFile/ with the given (empty) mission
// directories, the working directory while it lives, removed afterwards. Local time is UTC
// while it lives, so that the headless calendar clock gives a known date.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace saveroot {

class Root {
public:
    explicit Root(std::initializer_list<int> missions = {1}, bool withDataFile = true) {
        char tmpl[] = "/tmp/tirvane_save_XXXXXX";
        if (mkdtemp(tmpl)) dir_ = tmpl;
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) old_ = cwd;
        if (const char* tz = std::getenv("TZ")) oldTz_ = tz, hadTz_ = true;
        setenv("TZ", "UTC", 1);
        tzset();
        if (withDataFile) {
            mkdir((dir_ + "/DataFile").c_str(), 0755);
            for (int m : missions) {
                char name[64];
                std::snprintf(name, sizeof name, "/DataFile/Mission%.3d", m);
                mkdir((dir_ + name).c_str(), 0755);
            }
        }
        if (chdir(dir_.c_str()) != 0) dir_.clear();
    }
    ~Root() {
        if (!old_.empty() && chdir(old_.c_str()) != 0) {}
        if (hadTz_) setenv("TZ", oldTz_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        if (!dir_.empty()) {
            const std::string cmd = "rm -rf '" + dir_ + "'";
            if (std::system(cmd.c_str()) != 0) {}
        }
    }
    bool ok() const { return !dir_.empty(); }

    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream o(path, std::ios::binary);
        o.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static std::vector<uint8_t> Read(const std::string& path) {
        std::ifstream i(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(i), {});
    }

private:
    std::string dir_, old_, oldTz_;
    bool hadTz_ = false;
};

}  // namespace saveroot
