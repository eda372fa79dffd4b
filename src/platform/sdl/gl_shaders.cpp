/*
 * Turns a Key into GLSL text that imitates the Direct3D fixed-function pipeline. The vertex source
 * does transform, lighting and fog factor; the fragment source chains the texture stages through
 * the variable cur, then adds specular, fog and the alpha test. Both must be built from the same
 * key, because StageSamples decides in each which vT varyings and samplers exist. Nothing is
 * cached here; KeyBytes gives callers a string to look programs up by.
 */
#include "gl_shaders.h"

#include <cstring>

namespace glsh {

namespace {

// Texture stage operations and arguments (Direct3D 9 values; gfx.h names the ones the game
// uses, the others are covered for completeness).
enum : uint8_t {
    // Values without a name here, such as 14, fall to the default case of Op and act like
    // SELECTARG1.
    OP_DISABLE = 1, OP_SELECTARG1 = 2, OP_SELECTARG2 = 3, OP_MODULATE = 4, OP_MODULATE2X = 5,
    OP_MODULATE4X = 6, OP_ADD = 7, OP_ADDSIGNED = 8, OP_ADDSIGNED2X = 9, OP_SUBTRACT = 10,
    OP_ADDSMOOTH = 11, OP_BLENDDIFFUSEALPHA = 12, OP_BLENDTEXTUREALPHA = 13,
    OP_BLENDCURRENTALPHA = 16,
};
// The low four bits choose the source and the higher bits modify it: 0x22 is the texture's alpha
// in every channel, 0x12 the inverted texture.
enum : uint8_t { ARG_DIFFUSE = 0, ARG_CURRENT = 1, ARG_TEXTURE = 2, ARG_SELECTMASK = 0x0F,
                 ARG_COMPLEMENT = 0x10, ARG_ALPHAREPLICATE = 0x20 };

bool ArgIsTexture(uint8_t a) { return (a & ARG_SELECTMASK) == ARG_TEXTURE; }

// An argument that the operation ignores must not count, or a stage would declare a sampler it has
// no use for.
bool OpUsesArg1(uint8_t op) { return op != OP_DISABLE && op != OP_SELECTARG2; }
bool OpUsesArg2(uint8_t op) { return op != OP_DISABLE && op != OP_SELECTARG1; }

// Expression of an argument as a vec4.
std::string Arg(uint8_t a, int s) {
    // The result is always something a swizzle can follow, since FragmentSource appends .rgb or
    // .a. For a = 0x32 and stage 1 it is "(vec4(1.0) - vec4(t1.a))".
    std::string v;
    switch (a & ARG_SELECTMASK) {
        case ARG_DIFFUSE: v = "dif"; break;
        case ARG_TEXTURE: v = "t" + std::to_string(s); break;
        default: v = "cur"; break;  // CURRENT (and anything the game never passes)
    }
    // Replication comes first, so that with both flags set the complement is taken of the
    // replicated alpha.
    if (a & ARG_ALPHAREPLICATE) v = "vec4(" + v + ".a)";
    if (a & ARG_COMPLEMENT) v = "(vec4(1.0) - " + v + ")";
    return v;
}

// Expression of an operation on a1, a2 (vec4 or float names), of the given swizzle.
std::string Op(uint8_t op, const std::string& a1, const std::string& a2, int s) {
    // This names the texel variable that FragmentSource declares only for sampling stages;
    // StageSamples therefore counts BLENDTEXTUREALPHA as a texture read even when neither argument
    // is the texture.
    const std::string ts = "t" + std::to_string(s) + ".a";
    switch (op) {
        case OP_SELECTARG1: return a1;
        case OP_SELECTARG2: return a2;
        case OP_MODULATE: return a1 + " * " + a2;
        case OP_MODULATE2X: return a1 + " * " + a2 + " * 2.0";
        case OP_MODULATE4X: return a1 + " * " + a2 + " * 4.0";
        case OP_ADD: return a1 + " + " + a2;
        case OP_ADDSIGNED: return a1 + " + " + a2 + " - 0.5";
        case OP_ADDSIGNED2X: return "(" + a1 + " + " + a2 + " - 0.5) * 2.0";
        case OP_SUBTRACT: return a1 + " - " + a2;
        // A sum that cannot pass 1 for inputs in 0..1: 0.5 and 0.5 give 0.75.
        case OP_ADDSMOOTH: return a1 + " + " + a2 + " - " + a1 + " * " + a2;
        // mix returns its first operand at weight 0, so a2 goes first and the alpha weights a1.
        case OP_BLENDDIFFUSEALPHA: return "mix(" + a2 + ", " + a1 + ", dif.a)";
        case OP_BLENDTEXTUREALPHA: return "mix(" + a2 + ", " + a1 + ", " + ts + ")";
        case OP_BLENDCURRENTALPHA: return "mix(" + a2 + ", " + a1 + ", cur.a)";
        default: return a1;
    }
}

// The text refers to a8 and uAlphaRef as FragmentSource declares them; the reference has to be on
// the 0..255 scale.
const char* CmpExpr(uint8_t f) {
    // Passes when the 8-bit alpha compares to the reference (Direct3D CMP_* values).
    switch (f) {
        case 1: return "false";
        case 2: return "a8 < uAlphaRef";
        case 3: return "a8 == uAlphaRef";
        case 4: return "a8 <= uAlphaRef";
        case 5: return "a8 > uAlphaRef";
        case 6: return "a8 != uAlphaRef";
        case 7: return "a8 >= uAlphaRef";
        default: return "true";
    }
}

std::string UvExpr(const Key& k, int s) {
    // A stage may ask for a set the vertex lacks: set 2 with one set present reads aUV0, and with
    // no sets at all a constant, so the shader still compiles.
    const int set = k.stage[s].texCoord;
    if (set < k.texSets) return "aUV" + std::to_string(set);
    if (k.texSets > 0) return "aUV0";
    return "vec2(0.0)";
}

}  // namespace

// The string holds zero bytes, so compare it as a std::string and not as a C string. Stages past
// k.stages are included too: keys differing only there give different strings for the same
// program.
std::string KeyBytes(const Key& k) {
    std::string s(sizeof(Key), '\0');
    std::memcpy(s.data(), &k, sizeof(Key));
    return s;
}

// Both generators rely on this answer, so a change to what Op or Arg reads must be mirrored here,
// or the shader would use an undeclared t variable.
bool StageSamples(const Key& k, int s) {
    if (s >= k.stages) return false;
    const StageOps& o = k.stage[s];
    bool t = (OpUsesArg1(o.colorOp) && ArgIsTexture(o.colorArg1)) ||
             (OpUsesArg2(o.colorOp) && ArgIsTexture(o.colorArg2)) ||
             o.colorOp == OP_BLENDTEXTUREALPHA;
    // Arguments of a disabled alpha operation are ignored, as the fragment code then just keeps
    // cur.a.
    if (o.alphaOp != OP_DISABLE)
        t = t || (OpUsesArg1(o.alphaOp) && ArgIsTexture(o.alphaArg1)) ||
            (OpUsesArg2(o.alphaOp) && ArgIsTexture(o.alphaArg2)) ||
            o.alphaOp == OP_BLENDTEXTUREALPHA;
    return t;
}

// k.stages must not exceed kStages, since the stage array is indexed up to it unchecked.
std::string VertexSource(const Key& k) {
    std::string v = "#version 120\n";
    v += "attribute vec4 aPos;\n";
    if (k.hasNormal) v += "attribute vec3 aNormal;\n";
    if (k.hasColor) v += "attribute vec4 aColor;\n";
    for (int i = 0; i < k.texSets; ++i) v += "attribute vec2 aUV" + std::to_string(i) + ";\n";
    // Declared for every key, though many programs use only some; the compiler may drop the rest,
    // whose location then reads as -1, which glUniform calls ignore.
    v += "uniform mat4 uWVP;\nuniform mat4 uWV;\nuniform vec4 uRhw;\n";
    v += "uniform vec4 uMatDiffuse, uMatAmbient, uMatSpecular, uMatEmissive;\n";
    v += "uniform float uPower;\nuniform vec3 uAmbient;\n";
    v += "uniform vec3 uLightDir;\nuniform vec3 uLightDiffuse, uLightSpecular, uLightAmbient;\n";
    v += "uniform vec2 uFog;\n";
    v += "varying vec4 vDiffuse;\nvarying vec3 vSpecular;\nvarying float vFog;\n";
    for (int s = 0; s < k.stages; ++s)
        if (StageSamples(k, s)) v += "varying vec2 vT" + std::to_string(s) + ";\n";
    v += "void main() {\n";
    if (k.rhw) {
        // Pixels of the target, y down; the target is stored top row first, so GL's
        // window y is the same y. z is the depth; 1/rhw restores the clip w.
        v += "  float w = aPos.w > 0.0 ? 1.0 / aPos.w : 1.0;\n";
        // uRhw holds scale in xy and offset in zw: a scale of 2/640 with offset -1 would take x =
        // 320 to 0.
        v += "  vec2 ndc = aPos.xy * uRhw.xy + uRhw.zw;\n";
        // Multiplying by w cancels the later perspective divide, yet leaves w to make the
        // interpolation perspective-correct. Depth 0.5 becomes 0.
        v += "  gl_Position = vec4(ndc * w, (2.0 * aPos.z - 1.0) * w, w);\n";
    } else {
        // Row vectors: the row-major Direct3D array is GL's column-major transpose. Then
        // y flipped (targets stored top row first) and z' = 2z - w (depth 0..1 to -w..w).
        v += "  vec4 p = uWVP * vec4(aPos.xyz, 1.0);\n";
        // The flip also reverses the winding of triangles on the target, which the front-face
        // setting has to allow for. At the far plane p.z equals p.w, giving z' = w; at the near
        // plane p.z is 0, giving -w.
        v += "  gl_Position = vec4(p.x, -p.y, 2.0 * p.z - p.w, p.w);\n";
    }
    const bool needEye = !k.rhw && (k.lighting || k.fogMode != 0);
    if (needEye) v += "  vec3 pe = (uWV * vec4(aPos.xyz, 1.0)).xyz;\n";
    // The attribute arrives with blue first, as in a Direct3D colour's bytes, and the swizzle
    // restores red first.
    const std::string vc = k.hasColor ? "aColor.bgra" : "vec4(1.0)";
    // Written up front because the fragment shader may read it when the light branch was not
    // taken.
    v += "  vSpecular = vec3(0.0);\n";
    if (k.lighting && !k.rhw) {
        // A vertex colour replaces the material's diffuse, alpha included; ambient and emissive
        // still come from the material.
        v += "  vec4 cd = " + std::string(k.hasColor ? "aColor.bgra" : "uMatDiffuse") + ";\n";
        v += "  vec3 amb = uMatAmbient.rgb * (uAmbient";
        v += k.light ? " + uLightAmbient);\n" : ");\n";
        v += "  vec3 col = amb + uMatEmissive.rgb;\n";
        if (k.light && k.hasNormal) {
            // n is not normalised again, so a scale in uWV also scales the light.
            v += "  vec3 n = mat3(uWV) * aNormal;\n";
            v += "  float nl = dot(n, uLightDir);\n";
            v += "  if (nl > 0.0) {\n";
            v += "    col += cd.rgb * uLightDiffuse * nl;\n";
            if (k.specular) {
                // The eye is the origin of this space, so -pe points at it; uLightDir points
                // towards the light.
                v += "    vec3 h = normalize(normalize(-pe) + uLightDir);\n";
                v += "    float nh = max(dot(n, h), 0.0);\n";
                // pow(0, 0) is undefined in GLSL, hence the separate case for power 0.
                v += "    float sp = uPower > 0.0 ? pow(nh, uPower) : 1.0;\n";
                v += "    vSpecular = clamp(uMatSpecular.rgb * uLightSpecular * sp, 0.0, 1.0);\n";
            }
            v += "  }\n";
        }
        v += "  vDiffuse = vec4(clamp(col, 0.0, 1.0), cd.a);\n";
    } else {
        v += "  vDiffuse = " + vc + ";\n";
    }
    if (!k.rhw && k.fogMode != 0) {
        v += std::string("  float d = ") + (k.rangeFog ? "length(pe)" : "pe.z") + ";\n";
        // Linear fog runs from uFog.x to uFog.y: with 100 and 300, d = 150 gives 0.75. The max
        // avoids dividing by zero when both are equal. The exponential modes use d as it is,
        // without a density.
        if (k.fogMode == 3)
            v += "  vFog = clamp((uFog.y - d) / max(uFog.y - uFog.x, 1e-20), 0.0, 1.0);\n";
        else if (k.fogMode == 1)
            v += "  vFog = clamp(exp(-d), 0.0, 1.0);\n";
        else
            v += "  vFog = clamp(exp(-d * d), 0.0, 1.0);\n";
    } else {
        v += "  vFog = 1.0;\n";
    }
    for (int s = 0; s < k.stages; ++s)
        if (StageSamples(k, s)) v += "  vT" + std::to_string(s) + " = " + UvExpr(k, s) + ";\n";
    v += "}\n";
    return v;
}

std::string FragmentSource(const Key& k) {
    std::string f = "#version 120\n";
    for (int s = 0; s < k.stages; ++s)
        if (StageSamples(k, s))
            f += "uniform sampler2D uTex" + std::to_string(s) + ";\nvarying vec2 vT" +
                 std::to_string(s) + ";\n";
    f += "uniform vec3 uFogColor;\nuniform float uAlphaRef;\n";
    f += "varying vec4 vDiffuse;\nvarying vec3 vSpecular;\nvarying float vFog;\n";
    // With no stages the output is simply the diffuse colour.
    f += "void main() {\n  vec4 dif = vDiffuse;\n  vec4 cur = dif;\n";
    for (int s = 0; s < k.stages; ++s) {
        const std::string ss = std::to_string(s);
        const StageOps& o = k.stage[s];
        if (StageSamples(k, s)) f += "  vec4 t" + ss + " = texture2D(uTex" + ss + ", vT" + ss + ");\n";
        // The braces let every stage reuse the names c and a.
        f += "  {\n";
        const std::string c = Op(o.colorOp, Arg(o.colorArg1, s) + ".rgb", Arg(o.colorArg2, s) + ".rgb", s);
        f += "    vec3 c = " + c + ";\n";
        if (o.alphaOp != 1) {
            // A disabled alpha operation under an enabled colour one keeps the alpha so far.
            const std::string a = Op(o.alphaOp, Arg(o.alphaArg1, s) + ".a", Arg(o.alphaArg2, s) + ".a", s);
            f += "    float a = " + a + ";\n";
        } else {
            f += "    float a = cur.a;\n";
        }
        // cur changes only after both c and a are computed, so alpha sees the previous stage's
        // result. Clamping per stage matters: 0.8 + 0.7 enters the next stage as 1.0, not 1.5.
        f += "    cur = clamp(vec4(c, a), 0.0, 1.0);\n  }\n";
    }
    // Specular goes in before fog, so that fog covers highlights as well.
    if (k.specular && k.lighting && !k.rhw) f += "  cur.rgb = min(cur.rgb + vSpecular, 1.0);\n";
    if (k.fogMode != 0 && !k.rhw) f += "  cur.rgb = mix(uFogColor, cur.rgb, vFog);\n";
    if (k.alphaFunc != 0) {
        // Rounding to whole steps makes the equality tests meaningful: alpha 0.5 becomes 128.
        f += "  float a8 = floor(cur.a * 255.0 + 0.5);\n";
        f += std::string("  if (!(") + CmpExpr(k.alphaFunc) + ")) discard;\n";
    }
    f += "  gl_FragColor = cur;\n}\n";
    return f;
}

const char* BlitVertexSource() {
    // Positions pass through without a flip, so the quad's uv must settle which way up the picture
    // lands.
    return "#version 120\n"
           "attribute vec4 aPos;\n"
           "attribute vec2 aUV0;\n"
           "varying vec2 vT;\n"
           "void main() { gl_Position = vec4(aPos.xy, 0.0, 1.0); vT = aUV0; }\n";
}

const char* BlitFragmentSource() {
    // Alpha is forced to 1, whatever the drawing left in the source's alpha.
    return "#version 120\n"
           "uniform sampler2D uTex0;\n"
           "varying vec2 vT;\n"
           "void main() { gl_FragColor = vec4(texture2D(uTex0, vT).rgb, 1.0); }\n";
}

}  // namespace glsh
