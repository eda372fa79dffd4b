// The `.x` mesh loader and the mesh holder: what the fixtures load to, what malformed input
// gives, and how a holder draws its subsets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/objects.h"
#include "dx_mesh.h"
#include "dx_texture.h"
#include "files.h"
#include "platform/null/null_backend.h"

namespace {

const std::string kFixtures = std::string(TIRVANE_FIXTURES) + "/xfile/";

// The name "test.x" stands in for a path, so the loader's messages for these texts begin "test.x:"
// and the table of malformed input can look for "test.x:6:" and the like.
dx::Mesh* LoadText(const std::string& text, std::vector<dx::XMaterial>* mats, std::string* err) {
    return dx::LoadMeshFromXMemory(text.data(), text.size(), "test.x", mats, err);
}

TEST(XFileLoader, CubeWithTwoMaterialsSplitsQuadsIntoSubsets) {
    // The loader hands over the mesh with a reference to give back, so each test that gets one
    // ends with Release. The materials go to the caller's vector, in the order the subset numbers
    // refer to them.
    std::vector<dx::XMaterial> mats;
    std::string err;
    dx::Mesh* m = dx::LoadMeshFromX(kFixtures + "cube_two_materials.x", &mats, &err);
    ASSERT_NE(m, nullptr) << err;
    EXPECT_EQ(m->NumFaces(), 12u);  // six quads
    EXPECT_EQ(m->NumSubsets(), 2u);
    ASSERT_EQ(mats.size(), 2u);
    // The referenced top-level material first, then the inline one.
    EXPECT_EQ(mats[0].Material.Diffuse.r, 1.0f);
    EXPECT_EQ(mats[0].Material.Power, 10.0f);
    EXPECT_EQ(mats[0].Material.Specular.g, 0.5f);
    EXPECT_EQ(mats[1].Material.Diffuse.b, 1.0f);
    EXPECT_EQ(mats[1].Material.Diffuse.a, 0.5f);
    EXPECT_EQ(mats[1].Material.Emissive.b, 0.3f);
    EXPECT_TRUE(mats[0].TextureFilename.empty());
    int perSubset[2] = {0, 0};
    // Attributes holds one subset number per triangle, not per quad. Two quads split into 4
    // triangles for subset 0 and the other four into 8 for subset 1, which add up to the 12 faces
    // above.
    for (uint32_t a : m->Attributes()) ++perSubset[a];
    EXPECT_EQ(perSubset[0], 4);  // top and bottom
    EXPECT_EQ(perSubset[1], 8);  // the four sides

    // Without normals in the file every triangle still faces outward, and it is clockwise
    // seen from outside: (v1 - v0) x (v2 - v0) points away from the centre.
    const auto& v = m->Vertices();
    const auto& idx = m->Indices();
    for (size_t t = 0; t < m->NumFaces(); ++t) {
        const auto& a = v[idx[t * 3]];
        const auto& b = v[idx[t * 3 + 1]];
        const auto& c = v[idx[t * 3 + 2]];
        // The length of the cross product does not matter, only the sign of its dot product with
        // the triangle's centroid. The centroid serves as the outward direction because the cube
        // lies around the origin; the same check would not hold for a mesh placed elsewhere.
        const dx::Vec3 n = dx::Vec3Cross(dx::Vec3{b.x - a.x, b.y - a.y, b.z - a.z},
                                         dx::Vec3{c.x - a.x, c.y - a.y, c.z - a.z});
        const dx::Vec3 centre{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
        EXPECT_GT(dx::Vec3Dot(n, centre), 0.0f) << "triangle " << t;
        // The corner's own position is the outward direction for its normal. A positive dot
        // product accepts both a flat face normal and one averaged over the faces that meet there.
        EXPECT_GT(dx::Vec3Dot(dx::Vec3{a.nx, a.ny, a.nz}, dx::Vec3{a.x, a.y, a.z}), 0.0f);
    }
    m->Release();
}

TEST(XFileLoader, FramesApplyTheirTransformsInsideOut) {
    std::vector<dx::XMaterial> mats;
    std::string err;
    dx::Mesh* m = dx::LoadMeshFromX(kFixtures + "frames.x", &mats, &err);
    ASSERT_NE(m, nullptr) << err;
    ASSERT_EQ(m->NumFaces(), 2u);
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_EQ(mats[1].Material.Diffuse.g, 1.0f);  // the inner mesh's material follows
    const auto& v = m->Vertices();
    const auto& idx = m->Indices();
    // Mesh A: moved by the outer frame only.
    EXPECT_EQ(v[idx[0]].x, 10.0f);
    EXPECT_EQ(v[idx[0]].y, 0.0f);
    // Mesh B: (0, 0, 1) turned onto +x, lifted by 5, then moved by 10 in x.
    const auto& b0 = v[idx[3]];
    // Index 3 starts the second triangle. Its corner goes (0, 0, 1) to (1, 0, 0) by the turn, to
    // (1, 5, 0) by the lift and to (11, 5, 0) by the outer frame. Shifting before turning would
    // give x = 1 and z = -10 instead, so the numbers pin down the order.
    EXPECT_NEAR(b0.x, 11.0f, 1e-5f);
    EXPECT_NEAR(b0.y, 5.0f, 1e-5f);
    EXPECT_NEAR(b0.z, 0.0f, 1e-5f);
    const auto& b2 = v[idx[5]];
    EXPECT_NEAR(b2.z, -1.0f, 1e-5f);
    // Its normal (0, 0, 1) turns with it.
    EXPECT_NEAR(b0.nx, 1.0f, 1e-5f);
    EXPECT_NEAR(b0.nz, 0.0f, 1e-5f);
    // Subset numbers run on across the meshes of one file. Triangle 1 comes from the inner mesh
    // and must point at mats[1], not start again at 0 and take the outer mesh's material.
    EXPECT_EQ(m->Attributes()[1], 1u);
    m->Release();
}

TEST(XFileLoader, TruncatedFileNamesTheFileAndLine) {
    // The vector starts with one entry so that the emptiness check below proves the loader clears
    // it on failure; an empty vector would pass even if it were left untouched.
    std::vector<dx::XMaterial> mats{dx::XMaterial{}};
    std::string err;
    testing::internal::CaptureStderr();
    dx::Mesh* m = dx::LoadMeshFromX(kFixtures + "truncated.x", &mats, &err);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m, nullptr);
    EXPECT_TRUE(mats.empty());
    EXPECT_NE(err.find("truncated.x:"), std::string::npos) << err;
    EXPECT_NE(err.find("Mesh"), std::string::npos) << err;
    // The text returned in err is also what goes to stderr, so a caller that passes no error
    // string still leaves a trace of the failure.
    EXPECT_NE(printed.find(err), std::string::npos);
}

// Malformed input: each gives no mesh and a message with the line where it broke.
TEST(XFileLoader, MalformedInputGivesNoMeshAndTheLine) {
    const std::string head = "xof 0303txt 0032\n";
    const std::string tri = "3;\n0;0;0;, 0;1;0;, 1;0;0;;\n1;\n3;0,1,2;;\n";
    struct Case {
        const char* what;
        std::string text;
        int line;  // 0: no line to check
        // A fragment of the message, enough to show that the input was refused for the intended
        // reason and not by some earlier check.
        const char* says;
    };
    const Case cases[] = {
        {"not an x file", "hello world, this is text", 1, "xof"},
        {"binary format", "xof 0303bin 0032 binarydata", 1, "text"},
        {"vertex index out of range", head + "Mesh {\n3;\n0;0;0;, 0;1;0;, 1;0;0;;\n1;\n3;0,1,7;;\n}\n", 6, "vertex index"},
        {"vertex count beyond the values", head + "Mesh {\n3000000;\n0;0;0;;\n}\n", 5, "vertices"},
        {"huge count", head + "Mesh {\n1e300;\n}\n", 3, "out of range"},
        {"face of two vertices", head + "Mesh {\n3;\n0;0;0;, 0;1;0;, 1;0;0;;\n2;\n2;0,1;, 4;0,1,2,0;;\n}\n", 6, "fewer than three"},
        {"negative count", head + "Mesh {\n-3;\n}\n", 3, "out of range"},
        {"fractional index", head + "Mesh {\n3;\n0;0;0;, 0;1;0;, 1;0;0;;\n1;\n3;0,1.5,2;;\n}\n", 6, "out of range"},
        {"extra values", head + "Mesh {\n" + tri + "7;\n}\n", 7, "more values"},
        {"material index out of range", head + "Mesh {\n" + tri + "MeshMaterialList { 1; 1; 3;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }\n}\n", 7, "material index"},
        {"missing material reference", head + "Mesh {\n" + tri + "MeshMaterialList { 1; 1; 0;; {Nowhere} }\n}\n", 7, "Nowhere"},
        {"fewer materials than announced", head + "Mesh {\n" + tri + "MeshMaterialList { 2; 1; 0;;\nMaterial { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n}\n}\n", 9, "2 materials"},
        {"short material", head + "Material M {\n1;1;1;1;;\n}\n" + "Mesh {\n" + tri + "MeshMaterialList { 1; 1; 0;; {M} }\n}\n", 4, "power"},
        {"normals for another face count", head + "Mesh {\n" + tri + "MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }\n}\n", 7, "face count"},
        {"normal index out of range", head + "Mesh {\n" + tri + "MeshNormals { 1; 0;0;1;; 1; 3;0,0,4;; }\n}\n", 7, "normal index"},
        {"texture coordinates for another vertex count", head + "Mesh {\n" + tri + "MeshTextureCoords { 2; 0;0;, 1;1;; }\n}\n", 7, "vertex count"},
        {"unterminated string", head + "Mesh {\n" + tri + "MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;;\nTextureFilename { \"abc.png; } } }\n}\n", 8, "string"},
        {"file ends inside an object", head + "Mesh {\n3;\n0;0;0;,", 4, "ends inside"},
        {"unexpected character", head + "Mesh {\n3; @\n}\n", 3, "'@'"},
        {"bad number", head + "Mesh {\n3.4.5;\n}\n", 3, "bad number"},
        {"a vertex beyond float's range", head + "Mesh {\n3;\n0;0;0;,\n0;1e39;0;, 1;0;0;;\n1;\n3;0,1,2;;\n}\n", 5,
         "vertex 1e+39 is not a finite float"},
        {"a frame whose matrix has no w", head + "Frame F {\nFrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,0;; }\nMesh {\n" + tri + "}\n}\n", 4,
         "vertex 0 is not finite once its frames' transforms are applied"},
        {"a frame that scales out of range", head + "Frame F {\nFrameTransformMatrix { 3e38,0,0,0, 0,1,0,0, 0,0,1,0, 3e38,0,0,1;; }\nMesh {\n" + tri + "}\n}\n", 4,
         "vertex 2 is not finite"},
        {"a normal beyond float's range", head + "Mesh {\n" + tri + "MeshNormals { 1;\n0;0;-4e38;; 1; 3;0,0,0;; }\n}\n", 8,
         "normal -4e+38 is not a finite float"},
        {"unclosed template", head + "template Mesh {\n<3D82AB44-62DA-11cf-AB39-0020AF71E433>\nDWORD n;\n", 0, "template"},
        {"unclosed guid", head + "Mesh {\n<3D82AB44\n", 3, "GUID"},
    };
    for (const Case& c : cases) {
        std::vector<dx::XMaterial> mats;
        std::string err;
        testing::internal::CaptureStderr();
        dx::Mesh* m = LoadText(c.text, &mats, &err);
        // The captured text is dropped, but the call is still needed: it ends the capture, and the
        // next round could not start a new one without it.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(m, nullptr) << c.what;
        if (m) m->Release();
        EXPECT_TRUE(mats.empty()) << c.what;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
        if (c.line > 0) {
            EXPECT_NE(err.find("test.x:" + std::to_string(c.line) + ":"), std::string::npos)
                << c.what << ": " << err;
        }
    }
}

TEST(XFileLoader, DeepNestingAndCutFilesNeverReadPastTheData) {
    std::string deep = "xof 0303txt 0032\n";
    // None of the 5000 frames is closed, so the text also ends inside an object. Getting the
    // nesting message shows that the depth limit stops the loader before it reaches the end of the
    // data.
    for (int i = 0; i < 5000; ++i) deep += "Frame {\n";
    std::string err;
    testing::internal::CaptureStderr();
    EXPECT_EQ(LoadText(deep, nullptr, &err), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("nested too deeply"), std::string::npos) << err;

    // Every prefix of a valid file fails cleanly (the sanitizer build checks the reads); only
    // the whole file, up to its last brace, loads.
    std::vector<uint8_t> whole;
    ASSERT_TRUE(files::ReadAll(kFixtures + "cube_two_materials.x", &whole));
    // This ends up one past the last brace, so as a length it includes the brace and leaves out
    // whatever follows it. It is both the limit of the cut lengths and the size of the full load
    // below.
    size_t lastBrace = whole.size();
    while (lastBrace > 0 && whole[lastBrace - 1] != '}') --lastBrace;
    int early = 0;
    testing::internal::CaptureStderr();
    for (size_t n = 0; n < lastBrace; n += 3) {
        // The size alone marks the end here: the bytes after n are still in the vector, and a
        // loader that ignored n would find a complete file and return a mesh. Both output pointers
        // are null, so the loader must also fail without a place for materials or message.
        dx::Mesh* m = dx::LoadMeshFromXMemory(whole.data(), n, "cut.x", nullptr, nullptr);
        if (m) {
            ++early;
            m->Release();
        }
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(early, 0);
    dx::Mesh* m = dx::LoadMeshFromXMemory(whole.data(), lastBrace, "cut.x", nullptr, nullptr);
    ASSERT_NE(m, nullptr);
    m->Release();
}

// Found by the fuzz target: a frame's matrix whose fourth column is zero sent every vertex of
// its mesh to infinity, and the mesh was accepted.
TEST(XFileLoader, TheFuzzFindingOfAFrameWithoutWIsRefused) {
    std::vector<dx::XMaterial> mats;
    std::string err;
    testing::internal::CaptureStderr();
    dx::Mesh* m = dx::LoadMeshFromX(TIRVANE_FIXTURES "/fuzz/xfile_frame_w_zero.x", &mats, &err);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(m, nullptr);
    if (m) m->Release();
    // The message carries the file, the line, the name of the mesh and the number of the first bad
    // vertex, which is enough to find the spot in a large file.
    EXPECT_NE(err.find("xfile_frame_w_zero.x:7: Mesh A: vertex 0 is not finite"), std::string::npos) << err;
}

TEST(XFileLoader, MissingFileIsReported) {
    std::string err;
    testing::internal::CaptureStderr();
    EXPECT_EQ(dx::LoadMeshFromX(kFixtures + "no_such_mesh.x", nullptr, &err), nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("no_such_mesh.x"), std::string::npos);
}

TEST(XFileLoader, BuildMeshRejectsOutOfRangeData) {
    std::vector<dx::MeshVertex> v(3);
    // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
    EXPECT_EQ(dx::BuildMesh(v, {0, 1, 3}, {0}, 1), nullptr);
    // With one subset the only valid attribute is 0.
    EXPECT_EQ(dx::BuildMesh(v, {0, 1, 2}, {1}, 1), nullptr);
    // Two indices do not make up the one triangle that the attribute list announces.
    EXPECT_EQ(dx::BuildMesh(v, {0, 1}, {0}, 1), nullptr);
    // Subset 1 has no triangle here, yet the mesh is accepted and reports two subsets. The count
    // comes from the caller, not from the highest attribute in use, so a material without faces
    // keeps its number.
    dx::Mesh* m = dx::BuildMesh(v, {0, 1, 2}, {0}, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->NumSubsets(), 2u);
    m->Release();
}

// A mesh holder on the recording device.
struct Holder : ::testing::Test {
    std::unique_ptr<gfx::Device> device;
    char saved[PATH_MAX] = {};
    void SetUp() override {
        device = gfx::CreateDevice({}, nullptr);
        // The old directory is stored before the change. TearDown also runs after a skip, and then
        // still has a valid path to return to.
        ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
        if (chdir(TIRVANE_DATA) != 0) GTEST_SKIP() << "no data tree at " TIRVANE_DATA;
    }
    void TearDown() override {
        // A failed ASSERT leaves a test in the middle, possibly with recording still on, so it is
        // switched off here and not only in the tests.
        nullgfx::SetRecording(false);
        nullgfx::ClearLog();
        if (chdir(saved) != 0) ADD_FAILURE() << "cannot return to " << saved;
    }
};

TEST_F(Holder, ThreeMaterialsDrawThreeSubsetsTheLastTwoUntextured) {
    // The count covers the whole process, so the checks compare with this starting value and not
    // with zero.
    const uint32_t texturesBefore = nullgfx::LiveTextureCount();
    CXFile x;
    testing::internal::CaptureStdout();
    // The load returns 1 although one picture is missing: a texture that cannot be opened leaves
    // its slot null and costs neither the mesh nor the other materials.
    ASSERT_EQ(x.LoadXFileEx(device.get(), (kFixtures + "three_materials.x").c_str(), 1), 1);
    // The missing skin is named, once.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "picture not loaded: XFile/no_such_picture.png (cannot be opened)\n");
    ASSERT_EQ(x.dwNumMaterials, 3u);
    EXPECT_EQ(x.dwNumFaces, 3u);
    ASSERT_NE(x.pMeshTextures[0], nullptr);
    EXPECT_EQ(x.pMeshTextures[1], nullptr);
    EXPECT_EQ(x.pMeshTextures[2], nullptr);
    // Ambient follows diffuse.
    EXPECT_EQ(x.pMeshMaterials[1].Ambient.r, 0.5f);
    // The picture at half its size (level 1).
    uint32_t w = 0, h = 0;
    ASSERT_TRUE(dx::GetImageInfoFromFile("XFile/missile01.png", &w, &h));
    EXPECT_EQ(x.pMeshTextures[0]->Width(), w / 2);
    EXPECT_EQ(x.pMeshTextures[0]->Height(), h / 2);
    // One texture more, not three: the two untextured materials hold nothing on the device.
    EXPECT_EQ(nullgfx::LiveTextureCount(), texturesBefore + 1);

    nullgfx::ClearLog();
    nullgfx::SetRecording(true);
    x.DrawXFile(device.get());
    nullgfx::SetRecording(false);
    std::vector<nullgfx::Record> draws;
    for (const auto& r : nullgfx::Log())
        if (r.kind == nullgfx::Record::Draw) draws.push_back(r);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].texture[0], x.pMeshTextures[0]->Id());
    // Texture id 0 means none is bound. The first subset has just bound its own, so the holder
    // must clear the stage for these two or they would be drawn with the skin of subset 0.
    EXPECT_EQ(draws[1].texture[0], 0u);
    EXPECT_EQ(draws[2].texture[0], 0u);
    for (const auto& d : draws) {
        EXPECT_EQ(d.fvf, gfx::FVF_MESH);
        EXPECT_EQ(d.primCount, 1u);
        EXPECT_EQ(d.vertices.size(), 3u * sizeof(dx::MeshVertex));
    }
    // The second triangle's vertices, as drawn.
    dx::MeshVertex drawn[3];
    // The log keeps vertices as raw bytes; copying them into typed vertices avoids reading through
    // a cast pointer.
    std::memcpy(drawn, draws[1].vertices.data(), sizeof drawn);
    EXPECT_EQ(drawn[0].x, 2.0f);

    x.UnloadXFile();
    EXPECT_EQ(nullgfx::LiveTextureCount(), texturesBefore);
    // The second call relies on the first having reset the pointers and the count; releasing again
    // would push the texture count below the starting value.
    x.UnloadXFile();  // twice: nothing is released again
    EXPECT_EQ(x.dwNumMaterials, 0u);
    EXPECT_EQ(x.pMesh, nullptr);
    EXPECT_EQ(nullgfx::LiveTextureCount(), texturesBefore);
}

TEST_F(Holder, FailedLoadLeavesTheHolderAsItWasAndDrawsNothing) {
    CXFile empty;
    testing::internal::CaptureStderr();
    EXPECT_EQ(empty.LoadXFileEx(device.get(), (kFixtures + "truncated.x").c_str(), 2), 0);
    EXPECT_EQ(empty.dwNumMaterials, 0u);
    EXPECT_EQ(empty.pMesh, nullptr);

    CXFile loaded;
    ASSERT_EQ(loaded.LoadXFileEx(device.get(), (kFixtures + "cube_two_materials.x").c_str(), 2), 1);
    // The holder already has a mesh when this load fails, so the new file must be read
    // successfully before the old mesh and its materials are given up.
    EXPECT_EQ(loaded.LoadXFileEx(device.get(), (kFixtures + "truncated.x").c_str(), 2), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded.dwNumMaterials, 2u);  // the earlier mesh stays

    nullgfx::ClearLog();
    nullgfx::SetRecording(true);
    // Neither a holder whose load failed nor an object without a mesh may reach the device. The
    // log is checked for any record at all, so a state change without a draw would fail too.
    empty.DrawXFile(device.get());
    CObject noMesh;
    noMesh.Draw(device.get());
    nullgfx::SetRecording(false);
    EXPECT_TRUE(nullgfx::Log().empty());
    empty.UnloadXFile();
}

}  // namespace
