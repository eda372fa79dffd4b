// Checks of frames saved by the runner's OpenGL run, for the end-to-end scripts:
//   frame_check varied A.png                  the frame is not one uniform colour
//   frame_check green A.png X0 Y0 X1 Y1 MIN   at least MIN pixels of HUD green in the rectangle
//   frame_check differ A.png B.png MIN        the frames differ by at least MIN on average
// Prints what it measured; exits 0 when the check holds, 1 when not, 2 on bad use.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"

namespace {

struct Frame {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
};

bool Load(const char* path, Frame* f) {
    int n = 0;
    unsigned char* p = stbi_load(path, &f->w, &f->h, &n, 3);
    if (!p) {
        std::fprintf(stderr, "frame_check: cannot read %s\n", path);
        return false;
    }
    f->rgb.assign(p, p + size_t(f->w) * f->h * 3);
    stbi_image_free(p);
    return true;
}

// Share of the pixels more than 24 away, in some channel, from the mean colour of their own
// row. The sky is a gradient from top to bottom, so a frame of sky alone stays near its row
// means; aircraft, ground and sea texture stand out of them.
int Varied(const Frame& f) {
    size_t off = 0;
    for (int y = 0; y < f.h; ++y) {
        double mean[3] = {0, 0, 0};
        for (int x = 0; x < f.w; ++x)
            for (int c = 0; c < 3; ++c) mean[c] += f.At(x, y)[c];
        for (double& m : mean) m /= double(f.w);
        for (int x = 0; x < f.w; ++x) {
            bool far = false;
            for (int c = 0; c < 3; ++c) far |= std::fabs(f.At(x, y)[c] - mean[c]) > 24.0;
            off += far;
        }
    }
    const double share = double(off) / (double(f.w) * f.h);
    std::printf("varied: %.1f%% of the pixels are away from the mean colour of their row\n", share * 100.0);
    return share >= 0.003 ? 0 : 1;
}

// HUD green: half-transparent pure green over the picture, so green well above red and blue.
int Green(const Frame& f, int x0, int y0, int x1, int y1, int min) {
    int count = 0;
    for (int y = std::max(0, y0); y < std::min(f.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(f.w, x1); ++x) {
            const unsigned char* p = f.At(x, y);
            count += p[1] >= 100 && p[1] >= p[0] + 50 && p[1] >= p[2] + 40;
        }
    std::printf("green: %d HUD-green pixels in (%d, %d)-(%d, %d)\n", count, x0, y0, x1, y1);
    return count >= min ? 0 : 1;
}

int Differ(const Frame& a, const Frame& b, double min) {
    if (a.w != b.w || a.h != b.h) {
        std::printf("differ: the sizes differ\n");
        return 0;
    }
    double sum = 0;
    for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    const double mean = sum / double(a.rgb.size());
    std::printf("differ: mean difference %.1f per channel\n", mean);
    return mean >= min ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    Frame a, b;
    if (what == "varied" && argc == 3) {
        if (!Load(argv[2], &a)) return 2;
        return Varied(a);
    }
    if (what == "green" && argc == 8) {
        if (!Load(argv[2], &a)) return 2;
        return Green(a, std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                     std::atoi(argv[7]));
    }
    if (what == "differ" && argc == 5) {
        if (!Load(argv[2], &a) || !Load(argv[3], &b)) return 2;
        return Differ(a, b, std::atof(argv[4]));
    }
    std::fprintf(stderr, "usage: frame_check varied A.png | green A.png X0 Y0 X1 Y1 MIN | differ A.png B.png MIN\n");
    return 2;
}
