/*
 * Holds the GLSL text of the scene's programs and assembles the two mesh stages. The mesh strings
 * are templates: MeshVertexSource and MeshFragmentSource add the defines that choose a pattern and
 * switch shadows on, while the depth, sky and post strings compile as they stand. The depth stages
 * fill the map that the mesh fragments read through uShadow, and the post stages read a drawn
 * picture through uScene.
 */
#include "engine/render/scene_shaders.h"

#include <cstring>

#include "engine/render/gl_api.h"

namespace engine::gl {

// kMeshFragment normalizes vNormal again, since interpolation shortens it. vLocal is the position
// before uModel, so patterns read from it move with the part, while those read from vWorld stay
// put. With SHADOWS, vSun goes from clip range to texture range without a divide by w: -1 becomes
// 0, 0 becomes 0.5, 1 becomes 1.
const char* const kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec3 uEye;
uniform mat4 uSunMatrix;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vWorld;
out vec3 vSun;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormal * aNormal;
    vLocal = aPos;
#ifdef SHADOWS
    // Where the sun's map is read, a little off the surface toward the eye's side of it. The sun's
    // projection is orthographic, so this interpolates exactly.
    vec3 n = normalize(vNormal);
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    vSun = (uSunMatrix * vec4(vWorld + n * 0.08, 1.0)).xyz * 0.5 + 0.5;
#else
    vSun = vec3(0.0);
#endif
    gl_Position = uViewProj * world;
}
)";

// PATTERN (a MeshPattern) and SHADOWS are defined before it is built: one program per pattern, so that
// a software rasterizer, which runs every branch of a shader under a mask, pays only for its own.
const char* const kMeshFragment = R"(
in vec3 vNormal;
in vec3 vLocal;
in vec3 vWorld;
in vec3 vSun;
uniform vec4 uColor;
uniform vec4 uSecond;
uniform vec3 uLightDir;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform float uTime;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform float uFlash;
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;
out vec4 fragColor;
// A square wave of period 1 (0 then 1), smoothed over a pixel and fading to its mean where its bands get
// thinner than a pixel, so that a far floor does not shimmer.
float band(float s) {
    float w = fwidth(s);
    float t = abs(fract(s) - 0.5) * 2.0;
    float v = clamp((t - 0.5) / max(w * 2.0, 1e-4) + 0.5, 0.0, 1.0);
    return mix(v, 0.5, clamp(w * 2.0 - 0.5, 0.0, 1.0));
}
float checker(vec2 p) {
    float a = band(p.x), b = band(p.y);
    return a + b - 2.0 * a * b;
}
// The share of sunlight reaching this point: two lookups either side of it, each blending four texels,
// so the shadow's edge is soft.
float sunlight() {
#ifdef SHADOWS
    // Outside the map, nothing is in shadow.
    if (vSun.z >= 1.0 || any(lessThan(vSun.xy, vec2(0.0))) || any(greaterThan(vSun.xy, vec2(1.0)))) return 1.0;
    float ref = vSun.z - 0.0012;
    vec2 o = vec2(uShadowTexel * 0.9, uShadowTexel * 0.45);
    return 0.5 * (texture(uShadow, vec3(vSun.xy + o, ref)) + texture(uShadow, vec3(vSun.xy - o, ref)));
#else
    return 1.0;
#endif
}
void main() {
    vec3 n = normalize(vNormal);
    vec3 toEye = uEye - vWorld;
    // Both sides of a surface are lit as the side that faces the eye (planes and quads have one face).
    if (dot(n, toEye) < 0.0) n = -n;
    vec4 base = uColor;
    vec3 second = uSecond.a > 0.0 ? uSecond.rgb : base.rgb * 0.8;
#if PATTERN == 1
    base.rgb = mix(base.rgb, second, band((vWorld.x + vWorld.z) * 1.5));
#elif PATTERN == 2
    base.rgb = mix(base.rgb, second, checker(vWorld.xz * 2.0));
#elif PATTERN == 3
    base.rgb = mix(base.rgb, second, checker(vWorld.xz * 0.5));
#elif PATTERN == 4
    base.rgb += vec3(0.35) * pow(max(sin(dot(vWorld, vec3(7.0, 5.0, 3.0)) + uTime * 4.0), 0.0), 8.0);
#elif PATTERN == 5
    vec3 cell = fract(vLocal * 3.0) - 0.5;
    float d = length(cell) - 0.26;
    base.rgb = mix(base.rgb, second, clamp(0.5 - d / max(fwidth(d), 1e-4), 0.0, 1.0));
#elif PATTERN == 6
    base.rgb = mix(base.rgb, second, band(vLocal.y * 2.2));
#elif PATTERN == 7
    // A sock: the lower part of a shin, ribbed at its top.
    float s = clamp((-4.0 - vLocal.y) / max(fwidth(vLocal.y), 1e-4) + 0.5, 0.0, 1.0);
    float rib = step(abs(vLocal.y + 4.3), 0.12);
    base.rgb = mix(base.rgb, second * (1.0 - 0.25 * rib), s);
#elif PATTERN == 8
    base.rgb = mix(base.rgb, second, clamp(vLocal.z * 6.0 + 0.5, 0.0, 1.0));
#elif PATTERN == 9
    base.rgb = mix(base.rgb, second, checker(vLocal.xz * 2.5 + vLocal.y * 2.5));
#elif PATTERN == 10
    // Stripes across a track (world z) and a softer edge toward its sides.
    base.rgb = mix(base.rgb, second, band(vWorld.z * 0.25) * 0.85);
#elif PATTERN == 11
    // A soft shade: opaque in the middle of the part, gone at its sides.
    base.a *= 1.0 - smoothstep(0.25, 0.5, abs(vLocal.x));
#endif
    float dist = length(toEye);
    vec3 v = toEye / dist;
    float lambert = max(dot(n, -uLightDir), 0.0);
    float sun = lambert * sunlight();
    vec3 ambient = mix(uGroundLight, uSkyLight, 0.5 + 0.5 * n.y);
    vec3 lit = base.rgb * (ambient + vec3(1.0, 0.96, 0.88) * 0.6 * sun);
    // A soft rim where a round thing turns away from the eye; floors facing up get none.
    float edge = 1.0 - max(dot(n, v), 0.0);
    lit += uSkyLight * (edge * edge * edge * (1.0 - abs(n.y)) * 0.45);
    // A glint of the sun (the 24th power, as squares).
    float g = max(dot(reflect(uLightDir, n), v), 0.0);
    float g2 = g * g, g4 = g2 * g2, g8 = g4 * g4;
    lit += vec3(0.18) * (g8 * g8 * g8) * step(0.001, sun);
    lit = mix(lit, vec3(1.0), uFlash);
    float fog = clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog * 0.85), base.a);
}
)";

// Both stages of a program need the same `shadows` value: a fragment stage with SHADOWS beside a
// vertex stage without it would get a zero vSun everywhere and look up the map's corner for every
// pixel.
std::string MeshFragmentSource(int pattern, bool shadows) {
    // GLSL wants #version ahead of all other code, so it goes first, then the defines, then the
    // body that tests them.
    std::string s = kDesktopVersionLine;
    // A number without a branch in kMeshFragment, such as 0 or 12, still compiles and leaves the
    // base colour at uColor.
    s += "#define PATTERN " + std::to_string(pattern) + "\n";
    if (shadows) s += "#define SHADOWS\n";
    return s + kMeshFragment;
}

std::string MeshVertexSource(bool shadows) {
    std::string s = kMeshVertex;
    // kMeshVertex already opens with its version line, so the define is inserted after it. The
    // offset is the length of kDesktopVersionLine: that must match the string's own first line,
    // newline included, or the define lands in the middle of a line.
    if (shadows) s.insert(std::strlen(kDesktopVersionLine), "#define SHADOWS\n");
    return s;
}

// The header's extern declarations give this string and those below external linkage, which a
// namespace-scope const lacks by default. uSunModel takes a vertex from model space straight to
// the sun's clip space, and aPos has the same location as in kMeshVertex.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uSunModel;
void main() {
    gl_Position = uSunModel * vec4(aPos, 1.0);
}
)";

// Empty because the depth written by the fixed pipeline is the whole result; the shadow map has no
// colour attachment.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// Needs no vertex attributes, just a draw of three vertices: ids 0, 1 and 2 give (-1, -1), (3, -1)
// and (-1, 3), a triangle that contains the whole -1..1 square. Its depth of 0.9999 lies just in
// front of a depth buffer cleared to 1.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
// The near and far ends of the pixel's ray, before the divide: linear across the picture, so they
// interpolate exactly and the fragments need not multiply by the matrix.
out vec4 vNear;
out vec4 vFar;
void main() {
    // One triangle that covers the picture.
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNear = uInvViewProj * vec4(p, -1.0, 1.0);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// Distances are measured from the ray's point on the near plane. The tests before the ground
// branch keep d.y from being zero and the distance positive: ground at 0, eye at 10 and d.y of
// -0.5 give 20. Distance fog stops at 0.85 as on meshes, but the horizon term reaches 1 at d.y = 0
// and fades out by -0.06, which hides the line where the ground ends.
const char* const kSkyFragment = R"(#version 330 core
in vec4 vNear;
in vec4 vFar;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
// The ground: its height, its bands' length along z, and 1 when there is one.
uniform vec3 uGround;
uniform vec3 uBand;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 fragColor;
void main() {
    vec3 eye = vNear.xyz / vNear.w;
    vec3 d = normalize(vFar.xyz / vFar.w - eye);
    // Plain uBelow from 0.2 down: the renderer clears to it and draws the sky only above (kSkyBelowFull).
    vec3 c = d.y > 0.0 ? mix(uHorizon, uTop, smoothstep(0.0, 0.5, d.y))
                       : mix(uHorizon, uBelow, smoothstep(0.0, 0.2, -d.y));
    if (uGround.z > 0.5 && d.y < 0.0 && eye.y > uGround.x) {
        // Where the ray meets the ground: bands across z, smoothed over a pixel and evened out where they
        // get thinner than one, then the meshes' fog, all of it at the horizon.
        float dist = (uGround.x - eye.y) / d.y;
        float s = (eye.z + d.z * dist) / uGround.y;
        float w = fwidth(s);
        float t = abs(fract(s) - 0.5) * 2.0;
        float b = mix(clamp((t - 0.5) / max(w * 2.0, 1e-4) + 0.5, 0.0, 1.0), 0.5, clamp(w * 2.0 - 0.5, 0.0, 1.0));
        float fog = clamp((dist - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0) * 0.85;
        fog = max(fog, 1.0 - smoothstep(0.0, 0.06, -d.y));
        c = mix(mix(uBelow, uBand, b), uFogColor, fog);
    }
    fragColor = vec4(c, 1.0);
}
)";

const char* const kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Fast approximate anti-aliasing: where the brightness of a pixel's corners says an edge crosses it, the
// picture is read twice more along the edge's direction and blended; where the contrast is low the pixel
// stays as it is, which keeps flat areas exact and costs one read there.
const char* const kFxaaFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    // The pixel and its four neighbours, read without filtering.
    ivec2 at = ivec2(gl_FragCoord.xy);
    vec3 m = texelFetch(uScene, at, 0).rgb;
    float lm = luma(m);
    float n = luma(texelFetch(uScene, at + ivec2(0, 1), 0).rgb);
    float s = luma(texelFetch(uScene, at + ivec2(0, -1), 0).rgb);
    float e = luma(texelFetch(uScene, at + ivec2(1, 0), 0).rgb);
    float w = luma(texelFetch(uScene, at + ivec2(-1, 0), 0).rgb);
    float lo = min(lm, min(min(n, s), min(e, w)));
    float hi = max(lm, max(max(n, s), max(e, w)));
    if (hi - lo < max(0.05, hi * 0.125)) {
        fragColor = vec4(m, 1.0);
        return;
    }
    // Across the edge is where the brightness changes most; the picture is blended along the edge.
    vec2 across = vec2(e - w, n - s);
    vec2 dir = vec2(-across.y, across.x);
    float reduce = max((n + s + e + w) * 0.03125, 1.0 / 128.0);
    dir = clamp(dir / (min(abs(dir.x), abs(dir.y)) + reduce), vec2(-4.0), vec2(4.0)) * uTexel;
    vec3 a = 0.5 * (texture(uScene, vUv - dir / 6.0).rgb + texture(uScene, vUv + dir / 6.0).rgb);
    vec3 b = 0.5 * a + 0.25 * (texture(uScene, vUv - dir * 0.5).rgb + texture(uScene, vUv + dir * 0.5).rgb);
    float lb = luma(b);
    fragColor = vec4(lb < lo || lb > hi ? a : b, 1.0);
}
)";

}  // namespace engine::gl
