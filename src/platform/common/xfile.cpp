// dx seam, `.x` meshes: a reader of the text format and the mesh object the game draws.
//
// The file is first read into a tree of data objects (type, optional name, the numbers and
// strings of its body in order, nested objects and {Name} references), with the line of every
// value kept for messages. Separators (',' and ';') are taken loosely, as the format's own
// parser takes them. The tree is then interpreted: frames accumulate their transforms, every
// mesh is transformed and appended to one vertex and triangle list, its materials to one
// material list. Every count and index is checked against what the file really holds before
// anything is allocated from it.
#include "dx_mesh.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "dx.h"
#include "files.h"

namespace dx {

namespace {

// Limits that keep a hostile file from exhausting memory or the stack.
constexpr int kMaxDepth = 64;
// A double, because it is compared with parsed values before they become integers. The limit is
// exclusive, so the largest count is 3999999, which fits a uint32_t exactly.
constexpr double kMaxCount = 4.0e6;
constexpr size_t kMaxFileBytes = 64u << 20;

struct Number {
    double value;
    int line;
};

// Declared ahead because Item points to a Node while Node holds a list of Items.
struct Node;

// One item of a data object's body after its numbers: a nested object or a reference.
struct Item {
    std::unique_ptr<Node> node;  // null for a reference
    std::string ref;
    int line = 0;
};

// Numbers, strings and items each keep their own order, but the order between the three lists is
// not recorded. Readers therefore take all numbers first and look nested objects up by type.
struct Node {
    std::string type, name;
    int line = 0;       // line of the type name
    int closeLine = 0;  // line of the closing brace
    std::vector<Number> numbers;
    std::vector<std::string> strings;
    std::vector<Item> items;
};

class ParseError {
public:
    ParseError(int line, std::string what) : line(line), what(std::move(what)) {}
    int line;
    std::string what;
};

// --- tokens ---

enum class Tok { End, Open, Close, Name, Number, String };

// `text` is filled for names and strings, `number` for numbers; the default kind is End.
struct Token {
    Tok kind = Tok::End;
    std::string text;
    double number = 0;
    int line = 0;
};

// Walks a buffer it does not own, which must outlive it. Reads are bounded by `end_`, so the text
// needs no terminating zero.
class Lexer {
public:
    Lexer(const char* p, const char* end, int line) : p_(p), end_(end), line_(line) {}

    Token Next() {
        SkipSpace();
        Token t;
        t.line = line_;
        // At the end the position stays put, so further calls return End again.
        if (p_ >= end_) return t;
        const char c = *p_;
        if (c == '{') {
            ++p_;
            t.kind = Tok::Open;
            return t;
        }
        if (c == '}') {
            ++p_;
            t.kind = Tok::Close;
            return t;
        }
        if (c == '"') {
            const char* s = ++p_;
            while (p_ < end_ && *p_ != '"' && *p_ != '\n') ++p_;
            // A string must close on its own line, so a forgotten quote is reported where it began
            // and does not swallow the rest of the file. There are no escapes: a backslash is kept
            // as it stands.
            if (p_ >= end_ || *p_ != '"') throw ParseError(t.line, "a string is not closed");
            t.kind = Tok::String;
            t.text.assign(s, p_);
            ++p_;
            return t;
        }
        // Tested before names, because digits, '-' and '.' are name characters too: "-.5" is a
        // number, while "-a" goes on to be a name.
        if (IsNumberStart()) {
            const char* s = p_;
            if (*p_ == '-' || *p_ == '+') ++p_;
            while (p_ < end_ && (IsDigit(*p_) || *p_ == '.')) ++p_;
            // The exponent is taken only if a digit follows it. "2e-3" is one number, but "1em"
            // gives the number 1 and then the name "em".
            if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
                const char* q = p_ + 1;
                if (q < end_ && (*q == '-' || *q == '+')) ++q;
                if (q < end_ && IsDigit(*q)) {
                    p_ = q;
                    while (p_ < end_ && IsDigit(*p_)) ++p_;
                }
            }
            // from_chars does not accept a leading plus, so it is stepped over; a minus is left
            // for it to read.
            const char* first = s + (*s == '+' ? 1 : 0);
            double v = 0;
            auto r = std::from_chars(first, p_, v);
            // The scan above takes any mix of digits and dots, so the conversion must reach its
            // end: "1.2.3" is converted only as far as 1.2 and is refused. A value too large for a
            // double, such as 1e999, fails as well.
            if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(v))
                throw ParseError(t.line, "bad number '" + std::string(s, p_) + "'");
            t.kind = Tok::Number;
            t.number = v;
            return t;
        }
        if (IsNameChar(c) && !IsDigit(c)) {
            const char* s = p_;
            while (p_ < end_ && IsNameChar(*p_)) ++p_;
            t.kind = Tok::Name;
            t.text.assign(s, p_);
            return t;
        }
        char buf[64];
        if (static_cast<unsigned char>(c) < 0x20)
            std::snprintf(buf, sizeof buf, "unexpected byte 0x%02X", unsigned(uint8_t(c)));
        else
            std::snprintf(buf, sizeof buf, "unexpected character '%c'", c);
        throw ParseError(t.line, buf);
    }

    // Skips a template body up to its closing brace (the opening one was read).
    void SkipBlock(int openLine) {
        // Works on raw characters and not on tokens, because template bodies may hold characters
        // such as '[' that Next would refuse. Newlines are still counted, to keep later line
        // numbers right.
        int depth = 1;
        while (p_ < end_) {
            const char c = *p_++;
            if (c == '\n') ++line_;
            else if (c == '{') ++depth;
            else if (c == '}' && --depth == 0) return;
        }
        throw ParseError(line_, "the file ends inside a template opened at line " +
                                    std::to_string(openLine));
    }

    int line() const { return line_; }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    static bool IsNameChar(char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '_' ||
               c == '-' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
    }
    // Needs a character at `p_`, and looks past a sign and a dot for a digit without going beyond
    // `end_`. A lone "-" or "-." is not a number.
    bool IsNumberStart() const {
        const char c = *p_;
        if (IsDigit(c)) return true;
        const char* q = p_;
        if (c == '-' || c == '+') ++q;
        if (q < end_ && IsDigit(*q)) return true;
        return q < end_ && *q == '.' && q + 1 < end_ && IsDigit(q[1]);
    }
    // Treating separators as space means "1;2;;,3;" yields just three numbers. Comments stop
    // before their newline, so that the newline branch counts it.
    void SkipSpace() {
        while (p_ < end_) {
            const char c = *p_;
            if (c == '\n') {
                ++line_;
                ++p_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';') {
                ++p_;
            } else if (c == '<') {  // a GUID
                // A GUID may run over several lines, so the line it began on is kept for the
                // message.
                const int open = line_;
                while (p_ < end_ && *p_ != '>') {
                    if (*p_ == '\n') ++line_;
                    ++p_;
                }
                if (p_ >= end_) throw ParseError(open, "a <GUID> is not closed");
                ++p_;
            } else if (c == '#' || (c == '/' && p_ + 1 < end_ && p_[1] == '/')) {
                while (p_ < end_ && *p_ != '\n') ++p_;
            } else {
                return;
            }
        }
    }

    const char* p_;
    const char* end_;
    int line_;
};

// --- the tree ---

class TreeParser {
public:
    // Holds the lexer by reference and never puts a token back; this is why ParseObject is handed
    // the type token that its caller has already read.
    explicit TreeParser(Lexer& lx) : lx_(lx) {}

    // The top-level data objects of the file.
    std::vector<std::unique_ptr<Node>> ParseFile() {
        std::vector<std::unique_ptr<Node>> out;
        for (;;) {
            Token t = lx_.Next();
            if (t.kind == Tok::End) return out;
            // Outside objects only names can start something, so a stray number, string or brace
            // ends the parse.
            if (t.kind != Tok::Name) throw ParseError(t.line, "expected a data object");
            if (t.text == "template") {
                SkipTemplate();
                continue;
            }
            out.push_back(ParseObject(t, 0));
        }
    }

private:
    void SkipTemplate() {
        Token name = lx_.Next();
        if (name.kind != Tok::Name) throw ParseError(name.line, "a template has no name");
        Token open = lx_.Next();
        if (open.kind != Tok::Open) throw ParseError(open.line, "expected '{' after template " + name.text);
        // Relies on Next having stopped just behind the opening brace, which SkipBlock counts as
        // depth 1.
        lx_.SkipBlock(open.line);
    }

    // Reads "Type [Name] { body }" after its type token.
    std::unique_ptr<Node> ParseObject(const Token& type, int depth) {
        // Bounds this function's recursion, and with it that of Builder::Walk over the finished
        // tree. Depths 0 to 63 are allowed.
        if (depth >= kMaxDepth) throw ParseError(type.line, "objects nested too deeply");
        auto n = std::make_unique<Node>();
        n->type = type.text;
        n->line = type.line;
        Token t = lx_.Next();
        // A second name before the brace is the object's own name; without one, `name` stays
        // empty.
        if (t.kind == Tok::Name) {
            n->name = t.text;
            t = lx_.Next();
        }
        if (t.kind != Tok::Open) {
            if (t.kind == Tok::End)
                throw ParseError(t.line, "the file ends before the body of '" + type.text + "'");
            throw ParseError(t.line, "expected '{' after '" + type.text + "'");
        }
        for (;;) {
            t = lx_.Next();
            switch (t.kind) {
                case Tok::End:
                    throw ParseError(t.line, "the file ends inside '" + n->type +
                                                 "' opened at line " + std::to_string(n->line));
                case Tok::Close:
                    n->closeLine = t.line;
                    return n;
                case Tok::Number:
                    n->numbers.push_back(Number{t.number, t.line});
                    break;
                case Tok::String:
                    n->strings.push_back(t.text);
                    break;
                case Tok::Open: {  // a reference: { Name } (a GUID alone is skipped as space)
                    Token r = lx_.Next();
                    Item it;
                    it.line = t.line;
                    if (r.kind == Tok::Name) {
                        it.ref = r.text;
                        r = lx_.Next();
                    }
                    // When the file simply ends, the line of the opening brace is reported, as the
                    // end of the file would say little about which reference is open.
                    if (r.kind != Tok::Close)
                        throw ParseError(r.kind == Tok::End ? t.line : r.line,
                                         "a reference is not closed");
                    // Empty braces, or braces around nothing but a GUID, leave no item behind.
                    if (!it.ref.empty()) n->items.push_back(std::move(it));
                    break;
                }
                case Tok::Name: {
                    if (t.text == "template") throw ParseError(t.line, "a template inside an object");
                    Item it;
                    it.line = t.line;
                    // The nested object reads up to its own closing brace, so this loop resumes
                    // right after it.
                    it.node = ParseObject(t, depth + 1);
                    n->items.push_back(std::move(it));
                    break;
                }
            }
        }
    }

    Lexer& lx_;
};

// --- interpretation ---

// Reads the numbers of one object in order, with checks that name the line where they fail.
class Values {
public:
    // Keeps a reference to the node, which must outlive this reader; the label is copied.
    Values(const Node& n, const std::string& what) : n_(n), what_(what) {}

    bool AtEnd() const { return i_ >= n_.numbers.size(); }
    // Cannot go below zero, since `i_` advances only after Need has confirmed that a value is
    // there.
    size_t Left() const { return n_.numbers.size() - i_; }
    // The line of the next value, or of the closing brace when none is left. Callers ask before
    // they read a count, because reading moves on to the following value.
    int Line() const { return i_ < n_.numbers.size() ? n_.numbers[i_].line : n_.closeLine; }

    // A value that is a finite float (a number beyond float's range would become infinite).
    float Float(const char* field) {
        Need(1, field);
        const Number& v = n_.numbers[i_];
        // 1e39 is a fine double and passes the lexer, but it is too big for a float and stops
        // here. Written as a negated comparison, the test would refuse NaN as well.
        if (!(std::fabs(v.value) <= static_cast<double>(std::numeric_limits<float>::max()))) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s: %s %.9g is not a finite float", what_.c_str(), field,
                          v.value);
            throw ParseError(v.line, buf);
        }
        ++i_;
        return static_cast<float>(v.value);
    }
    // A count or an index: a whole number from 0 to below `limit`.
    uint32_t Count(const char* field, double limit = kMaxCount) {
        Need(1, field);
        const Number& v = n_.numbers[i_];
        // 3.0 passes and 3.5 does not. The limit itself is excluded: for 8 vertices, indices 0 to
        // 7 are valid, and with a limit of 0 no value is.
        if (v.value < 0 || v.value != std::floor(v.value) || v.value >= limit) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s: %s %.9g is out of range (0 to %.0f)",
                          what_.c_str(), field, v.value, limit - 1);
            throw ParseError(v.line, buf);
        }
        ++i_;
        return static_cast<uint32_t>(v.value);
    }
    // n more values must be present.
    void Need(size_t n, const char* field) const {
        // Called with the full number of values before arrays are sized, so a large count in a
        // small file fails before it costs memory.
        if (Left() < n)
            throw ParseError(n_.closeLine, what_ + ": the values end before the " + field);
    }
    // Leftover values mean that the counts and the data disagree, so the values already read may
    // have been taken from the wrong places.
    void ExpectEnd() const {
        if (!AtEnd())
            throw ParseError(n_.numbers[i_].line, what_ + ": more values than its counts say");
    }

private:
    const Node& n_;
    std::string what_;
    size_t i_ = 0;
};

// Looks at direct children only, passes over references and returns the first match. The tree
// keeps ownership of the result.
const Node* FindChild(const Node& n, const char* type) {
    for (const Item& it : n.items)
        if (it.node && it.node->type == type) return it.node.get();
    return nullptr;
}

// Expects exactly 11 numbers: four for the face colour, one for power, and three each for the
// specular and emissive colours. The last two have no alpha in the file, so it is set to 1.
XMaterial ReadMaterial(const Node& m) {
    Values v(m, "Material");
    XMaterial out;
    gfx::Material& mat = out.Material;
    mat.Diffuse.r = v.Float("face colour");
    mat.Diffuse.g = v.Float("face colour");
    mat.Diffuse.b = v.Float("face colour");
    mat.Diffuse.a = v.Float("face colour");
    mat.Power = v.Float("power");
    mat.Specular.r = v.Float("specular colour");
    mat.Specular.g = v.Float("specular colour");
    mat.Specular.b = v.Float("specular colour");
    mat.Specular.a = 1.0f;
    mat.Emissive.r = v.Float("emissive colour");
    mat.Emissive.g = v.Float("emissive colour");
    mat.Emissive.b = v.Float("emissive colour");
    mat.Emissive.a = 1.0f;
    v.ExpectEnd();
    if (const Node* tf = FindChild(m, "TextureFilename")) {
        if (tf->strings.empty()) throw ParseError(tf->line, "TextureFilename without a name");
        out.TextureFilename = tf->strings[0];
    }
    return out;
}

// Compares exactly, so a matrix that is off by mere rounding counts as a transform and is applied.
bool IsIdentity(const Matrix& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

// Gathers the result over all Walk calls: `indices` gets three entries for each one in
// `attributes`, and an attribute is a position in `materials`.
class Builder {
public:
    // Collects names before any mesh is walked, so a mesh can refer to a material that comes later
    // in the file. Only top-level materials are found; of two with the same name, the later one
    // counts.
    explicit Builder(const std::vector<std::unique_ptr<Node>>& top) {
        for (const auto& n : top)
            if (n->type == "Material" && !n->name.empty()) named_[n->name] = n.get();
    }

    void Walk(const Node& n, const Matrix& parent) {
        if (n.type == "Mesh") {
            AddMesh(n, parent);
        } else if (n.type == "Frame") {
            // A frame without a matrix passes its parent's transform on unchanged.
            Matrix local = MatrixIdentity();
            if (const Node* ft = FindChild(n, "FrameTransformMatrix")) {
                Values v(*ft, "FrameTransformMatrix");
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c) local.m[r][c] = v.Float("matrix");
                v.ExpectEnd();
            }
            // The frame's own matrix comes first, then the parent's. With a move of 1 along x
            // inside a parent that scales by 2, the origin lands at x = 2; the other order would
            // give 1.
            const Matrix world = MatrixMultiply(local, parent);
            for (const Item& it : n.items)
                if (it.node) Walk(*it.node, world);
        }
        // Anything else (Header, Material, animation data...) draws nothing.
    }

    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices, attributes;
    std::vector<XMaterial> materials;

private:
    void AddMesh(const Node& n, const Matrix& world) {
        const std::string what = n.name.empty() ? std::string("Mesh") : "Mesh " + n.name;
        Values v(n, what);

        // Vertices.
        const uint32_t nv = v.Count("vertex count");
        v.Need(size_t(nv) * 3, "vertices");
        std::vector<Vec3> pos(nv);
        for (auto& p : pos) {
            p.x = v.Float("vertex");
            p.y = v.Float("vertex");
            p.z = v.Float("vertex");
        }

        // Faces.
        const uint32_t nf = v.Count("face count");
        v.Need(size_t(nf) * 4, "faces");  // each face holds at least a size and three indices
        std::vector<uint32_t> faceStart(nf), faceSize(nf);
        std::vector<uint32_t> corners;
        for (uint32_t f = 0; f < nf; ++f) {
            const int line = v.Line();
            const uint32_t k = v.Count("face size");
            if (k < 3) throw ParseError(line, what + ": a face with fewer than three vertices");
            v.Need(k, "face indices");
            // Faces of different sizes share one flat corner list. A quad followed by a triangle
            // gives starts 0 and 4, sizes 4 and 3, and 7 corners.
            faceStart[f] = static_cast<uint32_t>(corners.size());
            faceSize[f] = k;
            // Bounding each index by `nv` here is what lets the later code index `pos` and `uv`
            // unchecked.
            for (uint32_t i = 0; i < k; ++i) corners.push_back(v.Count("vertex index", nv));
        }
        v.ExpectEnd();

        // Normals: their own list, indexed per face corner.
        std::vector<Vec3> normals;
        std::vector<uint32_t> normalOfCorner;
        if (const Node* mn = FindChild(n, "MeshNormals")) {
            Values w(*mn, "MeshNormals");
            const uint32_t nn = w.Count("normal count");
            w.Need(size_t(nn) * 3, "normals");
            normals.resize(nn);
            for (auto& q : normals) {
                q.x = w.Float("normal");
                q.y = w.Float("normal");
                q.z = w.Float("normal");
            }
            const int line = w.Line();
            // Normal indices are matched to corners purely by position, so the face count and each
            // face's size must agree with the mesh, or normals would land on the wrong corners.
            if (w.Count("face count") != nf)
                throw ParseError(line, "MeshNormals: its face count differs from the mesh's");
            normalOfCorner.resize(corners.size());
            for (uint32_t f = 0; f < nf; ++f) {
                const int l = w.Line();
                if (w.Count("face size") != faceSize[f])
                    throw ParseError(l, "MeshNormals: a face's size differs from the mesh's");
                for (uint32_t i = 0; i < faceSize[f]; ++i)
                    normalOfCorner[faceStart[f] + i] = w.Count("normal index", nn);
            }
            w.ExpectEnd();
        }

        // Texture coordinates: one per vertex.
        std::vector<Vec2> uv;
        if (const Node* tc = FindChild(n, "MeshTextureCoords")) {
            Values w(*tc, "MeshTextureCoords");
            const int line = w.Line();
            // Coordinates are looked up by vertex index, so there must be exactly as many as
            // vertices.
            if (w.Count("coordinate count") != nv)
                throw ParseError(line, "MeshTextureCoords: the count differs from the vertex count");
            w.Need(size_t(nv) * 2, "coordinates");
            uv.resize(nv);
            for (auto& q : uv) {
                q.x = w.Float("coordinate");
                q.y = w.Float("coordinate");
            }
            w.ExpectEnd();
        }

        // Materials: one index per face (a shorter list repeats its last index).
        const uint32_t firstMaterial = static_cast<uint32_t>(materials.size());
        std::vector<uint32_t> faceMaterial(nf, 0);
        if (const Node* ml = FindChild(n, "MeshMaterialList")) {
            Values w(*ml, "MeshMaterialList");
            const uint32_t nm = w.Count("material count");
            const int line = w.Line();
            const uint32_t ni = w.Count("face index count");
            if (ni > nf) throw ParseError(line, "MeshMaterialList: more face indices than faces");
            // Ensures that the fill below has a last index to repeat; with no faces at all, that
            // loop does not run.
            if (ni == 0 && nf > 0) throw ParseError(line, "MeshMaterialList: no face indices");
            for (uint32_t f = 0; f < ni; ++f) faceMaterial[f] = w.Count("material index", nm);
            // A cube of 12 triangles with the single index 0 uses material 0 on all of them.
            for (uint32_t f = ni; f < nf; ++f) faceMaterial[f] = faceMaterial[ni - 1];
            w.ExpectEnd();
            uint32_t found = 0;
            for (const Item& it : ml->items) {
                // Materials beyond the announced count are ignored, while too few are an error,
                // since a face may name one that is missing.
                if (found == nm) break;
                const Node* m = nullptr;
                if (it.node) {
                    if (it.node->type != "Material") continue;
                    m = it.node.get();
                } else {
                    auto f = named_.find(it.ref);
                    if (f == named_.end())
                        throw ParseError(it.line, "MeshMaterialList: no material named '" + it.ref + "'");
                    m = f->second;
                }
                // A shared material is read anew for every use, so each mesh has a run of entries
                // of its own starting at `firstMaterial`.
                materials.push_back(ReadMaterial(*m));
                ++found;
            }
            if (found < nm)
                throw ParseError(ml->closeLine, "MeshMaterialList: " + std::to_string(nm) +
                                                    " materials announced, " + std::to_string(found) +
                                                    " given");
        } else {
            // A mesh without materials is drawn white with the others' lighting.
            XMaterial white;
            white.Material.Diffuse = gfx::ColorValue{1, 1, 1, 1};
            white.Material.Specular = gfx::ColorValue{0, 0, 0, 1};
            white.Material.Emissive = gfx::ColorValue{0, 0, 0, 1};
            // The face indices are still all 0 here, so every face of the mesh points at this one
            // entry.
            materials.push_back(white);
        }

        // Without normals in the file, each vertex gets the mean of its faces' normals.
        const bool haveNormals = !normals.empty();
        if (!haveNormals) {
            normals.assign(nv, Vec3{0, 0, 0});
            normalOfCorner.resize(corners.size());
            for (uint32_t f = 0; f < nf; ++f) {
                const uint32_t* c = &corners[faceStart[f]];
                // Splits the face into a fan from its first corner. The cross product is not
                // normalised, so its length is twice the triangle's area and large triangles weigh
                // more in the sum.
                for (uint32_t i = 1; i + 1 < faceSize[f]; ++i) {
                    const Vec3 fn = Vec3Cross(pos[c[i]] - pos[c[0]], pos[c[i + 1]] - pos[c[0]]);
                    normals[c[0]] = normals[c[0]] + fn;
                    normals[c[i]] = normals[c[i]] + fn;
                    normals[c[i + 1]] = normals[c[i + 1]] + fn;
                }
            }
            for (auto& q : normals) {
                q = Vec3Normalize(q);
                // A vertex that no face uses, or whose triangles have no area, has no direction to
                // offer; it gets a fixed unit vector so that lighting has something to work with.
                if (q.x == 0 && q.y == 0 && q.z == 0) q = Vec3{0, 1, 0};
            }
            // These normals are numbered like the positions, so each corner's normal index is its
            // vertex index and no vertex is split.
            for (size_t i = 0; i < corners.size(); ++i) normalOfCorner[i] = corners[i];
        }

        // Normals follow the frame by the inverse transpose of its 3×3 part.
        const bool transform = !IsIdentity(world);
        Matrix normalMatrix = MatrixIdentity();
        if (transform) {
            Matrix rot = world;
            // Moving an object does not turn its normals, so the translation row is cleared before
            // inverting. A scale of 2 along x then becomes 0.5 for normals, which keeps them
            // perpendicular to the stretched surface.
            rot.m[3][0] = rot.m[3][1] = rot.m[3][2] = 0;
            normalMatrix = MatrixTranspose(MatrixInverse(rot));
        }

        // One output vertex per (position, normal) pair the faces use.
        std::vector<std::vector<std::pair<uint32_t, uint32_t>>> made(nv);
        auto vertexFor = [&](uint32_t corner) {
            const uint32_t p = corners[corner];
            const uint32_t q = normalOfCorner[corner];
            for (const auto& e : made[p])
                if (e.first == q) return e.second;
            MeshVertex mv;
            Vec3 pp = pos[p];
            Vec3 nn = normals[q];
            if (transform) {
                pp = Vec3TransformCoord(pp, world);
                // Normalised again because a scaling frame changes the length.
                nn = Vec3Normalize(Vec3TransformNormal(nn, normalMatrix));
                // A frame transform can take a finite vertex out of range (or divide by a
                // zero w): such a mesh cannot be drawn.
                if (!std::isfinite(pp.x) || !std::isfinite(pp.y) || !std::isfinite(pp.z)) {
                    char buf[160];
                    std::snprintf(buf, sizeof buf,
                                  "%s: vertex %u is not finite once its frames' transforms are applied",
                                  what.c_str(), p);
                    throw ParseError(n.line, buf);
                }
            }
            mv.x = pp.x;
            mv.y = pp.y;
            mv.z = pp.z;
            mv.nx = nn.x;
            mv.ny = nn.y;
            mv.nz = nn.z;
            if (!uv.empty()) {
                mv.u = uv[p].x;
                mv.v = uv[p].y;
            }
            // Counts from the start of the shared list, so the index is already right for the
            // combined mesh and needs no offset per mesh.
            const uint32_t index = static_cast<uint32_t>(vertices.size());
            vertices.push_back(mv);
            made[p].emplace_back(q, index);
            return index;
        };

        for (uint32_t f = 0; f < nf; ++f) {
            const uint32_t s = faceStart[f];
            const uint32_t a = vertexFor(s);
            // The quad 0 1 2 3 becomes 0 1 2 and 0 2 3. A face of k corners gives k - 2 triangles,
            // with one attribute pushed for each, as BuildMesh requires.
            for (uint32_t i = 1; i + 1 < faceSize[f]; ++i) {
                indices.push_back(a);
                indices.push_back(vertexFor(s + i));
                indices.push_back(vertexFor(s + i + 1));
                attributes.push_back(firstMaterial + faceMaterial[f]);
            }
        }
    }

    // Points into the tree passed to the constructor, which must outlive the Builder.
    std::map<std::string, const Node*> named_;
};

// Leaves the line out when it is 0. The message goes to stderr even if the caller passed no
// `error`.
void Report(const std::string& name, int line, const std::string& what, std::string* error) {
    std::string msg = line > 0 ? name + ":" + std::to_string(line) + ": " + what : name + ": " + what;
    std::fprintf(stderr, "mesh not loaded: %s\n", msg.c_str());
    if (error) *error = msg;
}

}  // namespace

Mesh* BuildMesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices,
                std::vector<uint32_t> attributes, uint32_t subsets) {
    // All input is checked before the mesh is created, so a null result leaves nothing to free. On
    // success the caller owns the mesh.
    if (indices.size() != attributes.size() * 3) return nullptr;
    for (uint32_t i : indices)
        if (i >= vertices.size()) return nullptr;
    for (uint32_t a : attributes)
        if (a >= subsets) return nullptr;

    Mesh* m = new Mesh();
    m->subsets_.resize(subsets);
    // Each subset's triangles get vertices of their own, numbered from 0 per piece.
    std::vector<uint32_t> local(vertices.size());
    // Says which piece an entry of `local` was written for, which spares clearing the array for
    // every piece. 0 means none, since `pieceId` is raised before its first use.
    std::vector<uint32_t> stamp(vertices.size(), 0);
    uint32_t pieceId = 0;
    for (uint32_t s = 0; s < subsets; ++s) {
        std::vector<Mesh::Piece>& pieces = m->subsets_[s];
        for (size_t t = 0; t < attributes.size(); ++t) {
            if (attributes[t] != s) continue;
            // Indices are 16-bit and a triangle may add three vertices. A piece of 65532 still
            // takes one more triangle, while 65533 starts a new piece. Each subset's first
            // triangle opens a piece too, so numbers from the subset before are not reused.
            if (pieces.empty() || pieces.back().vertices.size() + 3 > 65535) {
                pieces.emplace_back();
                ++pieceId;
            }
            Mesh::Piece& p = pieces.back();
            for (int k = 0; k < 3; ++k) {
                const uint32_t g = indices[t * 3 + k];
                // The first use of a vertex in this piece copies it and gives it the next number;
                // later uses find that number in `local`.
                if (stamp[g] != pieceId) {
                    stamp[g] = pieceId;
                    local[g] = static_cast<uint32_t>(p.vertices.size());
                    p.vertices.push_back(vertices[g]);
                }
                p.indices.push_back(static_cast<uint16_t>(local[g]));
            }
        }
    }
    m->numFaces_ = static_cast<uint32_t>(attributes.size());
    // The undivided lists are kept beside the pieces. They are moved only now because the loops
    // above read them.
    m->vertices_ = std::move(vertices);
    m->indices_ = std::move(indices);
    m->attributes_ = std::move(attributes);
    return m;
}

void Mesh::DrawSubset(gfx::Device* device, uint32_t subset) const {
    // A null device or an unknown subset draws nothing; a subset without triangles has no pieces
    // and draws nothing either.
    if (!device || subset >= subsets_.size()) return;
    // Sets the vertex format only. Material and texture are not touched here, so the device draws
    // with whatever is current.
    device->SetFVF(gfx::FVF_MESH);
    for (const Piece& p : subsets_[subset]) {
        device->DrawIndexedPrimitiveUP(gfx::Primitive::TriangleList, 0,
                                       static_cast<uint32_t>(p.vertices.size()),
                                       static_cast<uint32_t>(p.indices.size() / 3), p.indices.data(),
                                       p.vertices.data(), sizeof(MeshVertex));
    }
}

Mesh* LoadMeshFromXMemory(const void* data, size_t size, const std::string& name,
                          std::vector<XMaterial>* materials, std::string* error) {
    // Cleared at once, so that a failed load does not leave the caller with the materials of an
    // earlier mesh.
    if (materials) materials->clear();
    const char* p = static_cast<const char*>(data);
    // Header: "xof ", version, format, float size, 16 bytes.
    if (size < 16 || std::memcmp(p, "xof ", 4) != 0) {
        Report(name, 1, "not an .x file (no 'xof' header)", error);
        return nullptr;
    }
    if (std::memcmp(p + 8, "txt ", 4) != 0) {
        Report(name, 1, "not a text .x file (only the text format is read)", error);
        return nullptr;
    }
    try {
        Lexer lx(p + 16, p + size, 1);
        TreeParser tp(lx);
        // Must stay alive while the Builder works, as the Builder keeps pointers to its materials.
        auto top = tp.ParseFile();
        Builder b(top);
        for (const auto& n : top) b.Walk(*n, MatrixIdentity());
        if (b.attributes.empty()) throw ParseError(0, "the file holds no mesh with faces");
        if (b.materials.size() > 0xFFFFFFu || b.vertices.size() > 0xFFFFFFFu)
            throw ParseError(0, "the mesh is too large");
        // Taken before the materials are moved away. Entry i of the material list belongs to
        // subset i, so subsets and materials share one numbering.
        const uint32_t subsets = static_cast<uint32_t>(b.materials.size());
        Mesh* m = BuildMesh(std::move(b.vertices), std::move(b.indices), std::move(b.attributes),
                            subsets);
        if (!m) throw ParseError(0, "inconsistent mesh data");
        // Handed over only once the mesh exists, so the caller gets both or neither.
        if (materials) *materials = std::move(b.materials);
        return m;
    } catch (const ParseError& e) {
        Report(name, e.line, e.what, error);
    } catch (const std::bad_alloc&) {
        // Running out of memory is treated as one more failed load, and the caller gets null
        // instead of an exception.
        Report(name, 0, "out of memory", error);
    }
    if (materials) materials->clear();
    return nullptr;
}

Mesh* LoadMeshFromX(const std::string& path, std::vector<XMaterial>* materials,
                    std::string* error) {
    if (materials) materials->clear();
    std::vector<uint8_t> bytes;
    if (!files::ReadAll(path, &bytes)) {
        Report(path, 0, "cannot be opened", error);
        return nullptr;
    }
    // Larger files are refused before parsing, whose tree takes more room than the text: each
    // number is stored with its own line.
    if (bytes.size() > kMaxFileBytes) {
        Report(path, 0, "larger than 64 MiB", error);
        return nullptr;
    }
    return LoadMeshFromXMemory(bytes.data(), bytes.size(), path, materials, error);
}

}  // namespace dx
